<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>ExchangeTexts</name>
    <message>
        <source>&amp;Import vCard...</source>
        <translation>&amp;Importer un fichier vCard...</translation>
    </message>
    <message>
        <source>Export all as &amp;vCard...</source>
        <translation>Tout exporter en &amp;vCard...</translation>
    </message>
    <message>
        <source>Export all as C&amp;SV...</source>
        <translation>Tout exporter en C&amp;SV...</translation>
    </message>
    <message>
        <source>Export this c&amp;ontact as vCard...</source>
        <translation>Exporter ce c&amp;ontact en vCard...</translation>
    </message>
    <message>
        <source>Import a vCard file</source>
        <translation>Importer un fichier vCard</translation>
    </message>
    <message>
        <source>Export contacts</source>
        <translation>Exporter les contacts</translation>
    </message>
    <message>
        <source>vCard files (*.vcf *.vcard)</source>
        <translation>Fichiers vCard (*.vcf *.vcard)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>vCard 4.0 (*.vcf)</source>
        <translation>vCard 4.0 (*.vcf)</translation>
    </message>
    <message>
        <source>vCard 3.0 (*.vcf)</source>
        <translation>vCard 3.0 (*.vcf)</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Fichiers CSV (*.csv)</translation>
    </message>
    <message>
        <source>Importing contacts...</source>
        <translation>Importation des contacts...</translation>
    </message>
    <message>
        <source>Exporting contacts...</source>
        <translation>Exportation des contacts...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>... and %1 more.</source>
        <translation>... et %1 de plus.</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <comment>a file&apos;s name, then what its import did</comment>
        <translation>%1 : %2</translation>
    </message>
    <message>
        <source>Import the contacts of %1 into the book?</source>
        <translation>Importer les contacts de %1 dans le carnet ?</translation>
    </message>
    <message>
        <source>Import the contacts of these %1 files into the book?

%2</source>
        <translation>Importer les contacts de ces %1 fichiers dans le carnet ?

%2</translation>
    </message>
    <message>
        <source>%1 already exists. Do you want to replace it?</source>
        <translation>%1 existe déjà. Voulez-vous le remplacer ?</translation>
    </message>
    <message numerus="yes">
        <source>Exported %n contact to %1.</source>
        <translation>
            <numerusform>%n contact exporté dans %1.</numerusform>
            <numerusform>%n contacts exportés dans %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Exported %n contacts to %1.</source>
        <translation>
            <numerusform>%n contact exporté dans %1.</numerusform>
            <numerusform>%n contacts exportés dans %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>The export was cancelled: %1 was not written.</source>
        <translation>Exportation annulée : %1 n&apos;a pas été écrit.</translation>
    </message>
    <message>
        <source>%1 appeared meanwhile and was not replaced.</source>
        <translation>%1 est apparu entre-temps et n&apos;a pas été remplacé.</translation>
    </message>
</context>
<context>
    <name>MainTexts</name>
    <message>
        <source>Last Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>First Name</source>
        <translation>Prénom</translation>
    </message>
    <message>
        <source>Organization</source>
        <translation>Compagnie</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ville</translation>
    </message>
    <message>
        <source>Zip/Postal</source>
        <translation>Code Postal</translation>
    </message>
    <message>
        <source>State/Province</source>
        <translation>Province</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>Pays</translation>
    </message>
    <message>
        <source>Home Phone</source>
        <translation>Tél. Maison</translation>
    </message>
    <message>
        <source>Work Phone</source>
        <translation>Tél. Bureau</translation>
    </message>
    <message>
        <source>Fax/Data Phone</source>
        <translation>Tél. Fax/Data</translation>
    </message>
    <message>
        <source>Other Phone</source>
        <translation>Tél. Autre</translation>
    </message>
    <message>
        <source>E-Mail</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Remarques</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Statut</translation>
    </message>
    <message>
        <source>Birthdate</source>
        <translation>Date de fête</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Nouveau</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Supprimer</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>Im&amp;primer</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>Quick Dial</source>
        <translation>Numéroteur rapide</translation>
    </message>
    <message>
        <source>The last name is required !</source>
        <translation>Le nom est requis !</translation>
    </message>
    <message>
        <source>Wrong file format !</source>
        <translation>Format de fichier invalide !</translation>
    </message>
    <message>
        <source>Delete </source>
        <comment>the question before a contact is deleted; its name follows, in quotes</comment>
        <translation>Supprimer </translation>
    </message>
    <message>
        <source>The last name @~ is reserved !</source>
        <translation>Le nom @~ est réservé !</translation>
    </message>
    <message>
        <source>%1 is too large to be opened: it holds more contacts than this computer can keep in memory.</source>
        <translation>%1 est trop volumineux pour être ouvert : il contient plus de contacts que cet ordinateur ne peut en garder en mémoire.</translation>
    </message>
    <message>
        <source>Not enough memory to open %1.</source>
        <translation>Mémoire insuffisante pour ouvrir %1.</translation>
    </message>
    <message>
        <source>%1 is not open for writing: nothing can be saved in it.</source>
        <translation>%1 n&apos;est pas ouvert en écriture : rien ne peut y être enregistré.</translation>
    </message>
    <message>
        <source>The disk reported an error while saving %1: the last change may not be safe. The book is now read-only; start the program again once the disk is in order.</source>
        <translation>Le disque a signalé une erreur en enregistrant %1 : la dernière modification n&apos;est peut-être pas en sûreté. Le carnet est maintenant en lecture seule ; redémarrez le programme quand le disque sera réparé.</translation>
    </message>
    <message>
        <source>A change to %1 failed part way and could not be undone: a contact may be damaged. The book is now read-only.</source>
        <translation>Une modification de %1 a échoué en cours de route et n&apos;a pas pu être annulée : une fiche est peut-être abîmée. Le carnet est maintenant en lecture seule.</translation>
    </message>
    <message>
        <source>Search</source>
        <comment>the search field&apos;s placeholder</comment>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Search contacts</source>
        <comment>the search field&apos;s accessible name</comment>
        <translation>Rechercher des contacts</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <comment>contacts listed of contacts in the book</comment>
        <translation>%1 sur %2</translation>
    </message>
    <message>
        <source>Dial %1</source>
        <comment>a dial button&apos;s spoken name; %1 is its field&apos;s label</comment>
        <translation>Composer %1</translation>
    </message>
    <message>
        <source>Contacts</source>
        <comment>the contact list&apos;s spoken name</comment>
        <translation>Contacts</translation>
    </message>
</context>
<context>
    <name>StartTexts</name>
    <message>
        <source>Unknown option: %1
See &quot;addressbook --help&quot;.</source>
        <translation>Option inconnue : %1
Voyez « addressbook --help ».</translation>
    </message>
    <message>
        <source>One book opens at a time: %1 names a second one.</source>
        <translation>Un seul carnet s&apos;ouvre à la fois : %1 en nomme un second.</translation>
    </message>
    <message>
        <source>The home folder is unknown, so the user&apos;s book has no place. Name the book&apos;s folder.</source>
        <translation>Le dossier personnel est inconnu : le carnet de l&apos;utilisateur n&apos;a pas de place. Donnez le dossier du carnet.</translation>
    </message>
    <message>
        <source>%1 is not a folder, so the book cannot open there.</source>
        <translation>%1 n&apos;est pas un dossier : le carnet ne peut pas s&apos;y ouvrir.</translation>
    </message>
    <message>
        <source>Cannot make the folder %1: %2</source>
        <translation>Impossible de créer le dossier %1 : %2</translation>
    </message>
    <message>
        <source>Cannot open the folder %1: %2</source>
        <translation>Impossible d&apos;ouvrir le dossier %1 : %2</translation>
    </message>
    <message>
        <source>Usage: addressbook [FOLDER] [FILE.vcf...]
       addressbook --user-book [FILE...]

Opens the book ZVM97.NAM of the current folder, or that of FOLDER (made when
missing). The vCard files named are imported into the book once the user agrees.

  --user-book  the user&apos;s own book, ${XDG_DATA_HOME:-~/.local/share}/zvm97;
               every file named after it is a vCard file to import
  --help       shows this help
</source>
        <translation>Usage : addressbook [DOSSIER] [FICHIER.vcf...]
        addressbook --user-book [FICHIER...]

Ouvre le carnet ZVM97.NAM du dossier courant, ou celui de DOSSIER (créé s&apos;il
manque). Les fichiers vCard nommés sont importés dans le carnet après accord.

  --user-book  le carnet de l&apos;utilisateur, ${XDG_DATA_HOME:-~/.local/share}/zvm97 ;
               chaque fichier nommé ensuite est un fichier vCard à importer
  --help       affiche cette aide
</translation>
    </message>
    <message>
        <source>The address book already open on the folder %1 does not answer.</source>
        <translation>Le carnet d&apos;adresses déjà ouvert sur le dossier %1 ne répond pas.</translation>
    </message>
</context>
<context>
    <name>app::BirthdayNotice</name>
    <message>
        <source>Upcoming birthdays</source>
        <translation>Fêtes à venir</translation>
    </message>
    <message>
        <source>en</source>
        <comment>the locale whose names of the days the notice uses</comment>
        <translation>fr</translation>
    </message>
    <message>
        <source>; </source>
        <comment>between the names of different days</comment>
        <translation>&#xa0;; </translation>
    </message>
    <message>
        <source>today</source>
        <translation>aujourd&apos;hui</translation>
    </message>
    <message>
        <source>tomorrow</source>
        <translation>demain</translation>
    </message>
    <message>
        <source>next %1</source>
        <comment>the day&apos;s name, a week from today</comment>
        <translation>%1 prochain</translation>
    </message>
    <message>
        <source>on %1</source>
        <comment>the day&apos;s name</comment>
        <translation>%1</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <comment>the names without room</comment>
        <translation>
            <numerusform>et %n autre</numerusform>
            <numerusform>et %n autres</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>app::SyncActions</name>
    <message>
        <source>S&amp;ynchronise</source>
        <translation>S&amp;ynchroniser</translation>
    </message>
    <message>
        <source>No synchronisation account is set up: set one up in Options, &quot;Synchronisation&quot;.</source>
        <translation>Aucun compte de synchronisation n&apos;est configuré : indiquez-en un dans les Options, partie « Synchronisation ».</translation>
    </message>
    <message>
        <source>No password is kept in the keyring for this account: synchronise once from the menu to give it.</source>
        <translation>Aucun mot de passe n&apos;est gardé dans le trousseau pour ce compte : synchronisez une fois depuis le menu pour le donner.</translation>
    </message>
    <message>
        <source>Password of %1 at %2:</source>
        <translation>Mot de passe de %1 sur %2 :</translation>
    </message>
    <message>
        <source>Synchronisation</source>
        <translation>Synchronisation</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Synchronisation cancelled; what was done is kept: %1</source>
        <translation>Synchronisation annulée ; ce qui était fait est gardé : %1</translation>
    </message>
    <message>
        <source>Done before it stopped: %1</source>
        <translation>Fait avant l&apos;arrêt : %1</translation>
    </message>
    <message>
        <source>The password could not be kept in the keyring (%1): it will be asked for at each synchronisation.</source>
        <translation>Le mot de passe n&apos;a pas pu être gardé dans le trousseau (%1) : il sera demandé à chaque synchronisation.</translation>
    </message>
    <message>
        <source>If it is your server&apos;s certificate, accept it in Options, &quot;Synchronisation&quot;, with &quot;Find address books&quot;.</source>
        <translation>Si c&apos;est le certificat de votre serveur, acceptez-le dans les Options, partie « Synchronisation », avec « Chercher les carnets ».</translation>
    </message>
</context>
</TS>
