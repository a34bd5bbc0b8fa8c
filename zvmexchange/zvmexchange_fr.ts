<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>ConsoleView</name>
    <message>
        <source>%1 is in use by another program, most likely the address book: close the book there and try again</source>
        <translation>%1 est utilisé par un autre programme, sans doute le carnet d&apos;adresses : fermez-y le carnet et réessayez</translation>
    </message>
    <message>
        <source>The last name is required</source>
        <translation>Le nom est requis</translation>
    </message>
    <message>
        <source>The last name @~ is reserved</source>
        <translation>Le nom @~ est réservé</translation>
    </message>
    <message>
        <source>%1 is not a contact file: it is shorter than one record</source>
        <translation>%1 n&apos;est pas un fichier de contacts : il est plus court qu&apos;une fiche</translation>
    </message>
    <message>
        <source>%1 is too large to be opened: it holds more contacts than this computer can keep in memory</source>
        <translation>%1 est trop volumineux pour être ouvert : il contient plus de contacts que cet ordinateur ne peut en garder en mémoire</translation>
    </message>
    <message>
        <source>Not enough memory for %1</source>
        <translation>Mémoire insuffisante pour %1</translation>
    </message>
    <message>
        <source>%1 is not open for writing: nothing can be saved in it</source>
        <translation>%1 n&apos;est pas ouvert en écriture : rien ne peut y être enregistré</translation>
    </message>
    <message>
        <source>The disk reported an error while saving %1: the last changes may not be safe; check the disk before using the book again</source>
        <translation>Le disque a signalé une erreur en enregistrant %1 : les dernières modifications ne sont peut-être pas en sûreté ; vérifiez le disque avant de reprendre le carnet</translation>
    </message>
    <message>
        <source>A change to %1 failed part way and could not be undone: a contact may be damaged</source>
        <translation>Une modification de %1 a échoué en cours de route et n&apos;a pas pu être annulée : une fiche est peut-être abîmée</translation>
    </message>
    <message>
        <source>Not enough memory: the command stopped before its end</source>
        <translation>Mémoire insuffisante : la commande s&apos;est arrêtée avant sa fin</translation>
    </message>
    <message>
        <source>The command stopped on an error: %1</source>
        <translation>La commande s&apos;est arrêtée sur une erreur : %1</translation>
    </message>
</context>
<context>
    <name>ExchangeCommand</name>
    <message>
        <source>%1 needs a file name</source>
        <translation>%1 demande un nom de fichier</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>option inconnue %1</translation>
    </message>
    <message>
        <source>unexpected argument %1</source>
        <translation>argument inattendu %1</translation>
    </message>
    <message>
        <source>one import or export at a time</source>
        <translation>une seule importation ou exportation à la fois</translation>
    </message>
    <message>
        <source>the file name is empty</source>
        <translation>le nom du fichier est vide</translation>
    </message>
    <message>
        <source>%1 applies to an export only</source>
        <translation>%1 ne vaut que pour une exportation</translation>
    </message>
    <message>
        <source>--vcard3 applies to a vCard export only</source>
        <translation>--vcard3 ne vaut que pour une exportation en vCard</translation>
    </message>
    <message>
        <source>%1 is protected by a password, which the command line cannot ask for: import into it and export it from the address book&apos;s window</source>
        <translation>%1 est protégé par un mot de passe, que la ligne de commande ne peut pas demander : importez-y et exportez-le depuis la fenêtre du carnet d&apos;adresses</translation>
    </message>
    <message numerus="yes">
        <source>Exported %n contact to %1</source>
        <translation>
            <numerusform>%n contact exporté dans %1</numerusform>
            <numerusform>%n contacts exportés dans %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Exported %n contacts to %1</source>
        <translation>
            <numerusform>%n contact exporté dans %1</numerusform>
            <numerusform>%n contacts exportés dans %1</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2</source>
        <comment>a file&apos;s name, then what was wrong in it</comment>
        <translation>%1 : %2</translation>
    </message>
    <message>
        <source>there is no contact file %1 in this folder</source>
        <translation>il n&apos;y a pas de fichier de contacts %1 dans ce dossier</translation>
    </message>
    <message>
        <source>%1 already exists; add --force to replace it</source>
        <translation>%1 existe déjà ; ajoutez --force pour le remplacer</translation>
    </message>
    <message>
        <source>say what to do: --import FILE.vcf or --export FILE.vcf|FILE.csv|FILE.ics</source>
        <translation>dites quoi faire : --import FICHIER.vcf ou --export FICHIER.vcf|FICHIER.csv|FICHIER.ics</translation>
    </message>
    <message>
        <source>the exported file&apos;s name must end in .vcf, .csv or .ics: %1</source>
        <translation>le nom du fichier exporté doit finir par .vcf, .csv ou .ics : %1</translation>
    </message>
    <message numerus="yes">
        <source>Exported the yearly dates of %n contact to %1</source>
        <translation>
            <numerusform>Dates de fête de %n contact exportées dans %1</numerusform>
            <numerusform>Dates de fête de %n contacts exportées dans %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Exported the yearly dates of %n contacts to %1</source>
        <translation>
            <numerusform>Dates de fête de %n contact exportées dans %1</numerusform>
            <numerusform>Dates de fête de %n contacts exportées dans %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Usage: zvmexchange --import FILE.vcf
       zvmexchange --export FILE.vcf [--vcard3] [--force]
       zvmexchange --export FILE.csv [--force]
       zvmexchange --export FILE.ics [--force]
       zvmexchange --sync-setup URL USER [--address-book NAME|URL]
                   [--accept-certificate SHA256]
       zvmexchange --sync

Imports the contacts of a vCard file (2.1, 3.0 or 4.0) into the contact file
ZVM97.NAM of the current folder, creating it when there is none, or exports
every contact of it as vCard 4.0 (3.0 with --vcard3) or as CSV, or their
yearly dates as an iCalendar file of yearly all-day events. An existing
file is replaced only with --force. The book must not be open in the address
book meanwhile.

--sync-setup finds the address books of USER on the CardDAV server at URL
and keeps the one chosen (by its name or address with --address-book, or
from a list on the terminal) as the account, in the settings file; the
password is taken from the desktop&apos;s keyring, or asked on the terminal and
kept there. --sync syncs the book of the current folder with it, both ways.

Exit status: 0 done, 1 failed or refused, 2 command line not understood.
</source>
        <translation>Usage : zvmexchange --import FICHIER.vcf
        zvmexchange --export FICHIER.vcf [--vcard3] [--force]
        zvmexchange --export FICHIER.csv [--force]
        zvmexchange --export FICHIER.ics [--force]
        zvmexchange --sync-setup URL UTILISATEUR [--address-book NOM|URL]
                    [--accept-certificate SHA256]
        zvmexchange --sync

Importe les contacts d&apos;un fichier vCard (2.1, 3.0 ou 4.0) dans le fichier de
contacts ZVM97.NAM du dossier courant, qui est créé s&apos;il n&apos;existe pas, ou en
exporte tous les contacts en vCard 4.0 (3.0 avec --vcard3) ou en CSV, ou leurs
dates de fête en fichier iCalendar d&apos;événements annuels d&apos;une journée. Un
fichier existant n&apos;est remplacé qu&apos;avec --force. Le carnet ne doit pas être
ouvert dans le carnet d&apos;adresses pendant ce temps.

--sync-setup cherche les carnets d&apos;adresses d&apos;UTILISATEUR sur le serveur
CardDAV à l&apos;adresse URL et garde celui qui est choisi (par son nom ou son
adresse avec --address-book, ou dans une liste sur le terminal) comme compte,
dans le fichier de réglages ; le mot de passe est pris dans le trousseau du
bureau, ou demandé sur le terminal et gardé dans le trousseau. --sync
synchronise avec ce compte le carnet du dossier courant, dans les deux sens.

Code de sortie : 0 fait, 1 échec ou refus, 2 ligne de commande non comprise.
</translation>
    </message>
</context>
<context>
    <name>SyncCommand</name>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 demande une valeur</translation>
    </message>
    <message>
        <source>--sync-setup needs the server&apos;s address and the user name</source>
        <translation>--sync-setup demande l&apos;adresse du serveur et le nom d&apos;utilisateur</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>option inconnue %1</translation>
    </message>
    <message>
        <source>unexpected argument %1</source>
        <translation>argument inattendu %1</translation>
    </message>
    <message>
        <source>--sync and --sync-setup go one at a time</source>
        <translation>--sync et --sync-setup ne vont pas ensemble</translation>
    </message>
    <message>
        <source>not a server address: %1 (write it as https://dav.example.org)</source>
        <translation>pas une adresse de serveur : %1 (écrivez-la comme https://dav.example.org)</translation>
    </message>
    <message>
        <source>%1 applies to --sync-setup only</source>
        <translation>%1 ne vaut que pour --sync-setup</translation>
    </message>
    <message>
        <source> (the keyring: %1)</source>
        <translation> (le trousseau : %1)</translation>
    </message>
    <message>
        <source>Password of %1 at %2: </source>
        <translation>Mot de passe de %1 sur %2 : </translation>
    </message>
    <message>
        <source>no password of %1 is kept in the keyring%2, and there is no terminal to ask for it on: run the command in a terminal, or set the password in the address book&apos;s Options</source>
        <translation>aucun mot de passe de %1 n&apos;est gardé dans le trousseau%2, et il n&apos;y a pas de terminal où le demander : lancez la commande dans un terminal, ou indiquez le mot de passe dans les Options du carnet d&apos;adresses</translation>
    </message>
    <message>
        <source>the password could not be kept in the keyring (%1): it will be asked for at each sync</source>
        <translation>le mot de passe n&apos;a pas pu être gardé dans le trousseau (%1) : il sera demandé à chaque synchronisation</translation>
    </message>
    <message>
        <source>no address book is named %1; the server holds:</source>
        <translation>aucun carnet d&apos;adresses ne s&apos;appelle %1 ; le serveur a :</translation>
    </message>
    <message>
        <source>Address book to sync with (1-%1): </source>
        <translation>Carnet d&apos;adresses à synchroniser (1-%1) : </translation>
    </message>
    <message>
        <source>no address book is %1</source>
        <translation>aucun carnet d&apos;adresses n&apos;est %1</translation>
    </message>
    <message>
        <source>no address book chosen: name one with --address-book NAME|URL</source>
        <translation>aucun carnet d&apos;adresses choisi : nommez-en un avec --address-book NOM|URL</translation>
    </message>
    <message>
        <source>Set up: the book syncs with &quot;%1&quot; (%2) as %3</source>
        <translation>Configuré : le carnet se synchronise avec « %1 » (%2) en tant que %3</translation>
    </message>
    <message>
        <source>no sync account is set up: run zvmexchange --sync-setup URL USER first</source>
        <translation>aucun compte de synchronisation n&apos;est configuré : lancez d&apos;abord zvmexchange --sync-setup URL UTILISATEUR</translation>
    </message>
    <message>
        <source>Done before it stopped: %1</source>
        <translation>Fait avant l&apos;arrêt : %1</translation>
    </message>
    <message>
        <source>If you trust it, set the account up again with --accept-certificate %1</source>
        <translation>Si vous lui faites confiance, configurez à nouveau le compte avec --accept-certificate %1</translation>
    </message>
</context>
</TS>
