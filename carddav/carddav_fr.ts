<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>SyncError</name>
    <message>
        <source>Refused to send the password unencrypted: use an https:// address</source>
        <translation>Mot de passe non envoyé en clair : utilisez une adresse https://</translation>
    </message>
    <message>
        <source>The server&apos;s certificate is not trusted (SHA-256 fingerprint %1)</source>
        <translation>Le certificat du serveur n&apos;est pas reconnu (empreinte SHA-256 %1)</translation>
    </message>
    <message>
        <source>The server refused the user name or the password</source>
        <translation>Le serveur a refusé le nom d&apos;utilisateur ou le mot de passe</translation>
    </message>
    <message>
        <source>The server refused access to the address book</source>
        <translation>Le serveur a refusé l&apos;accès au carnet d&apos;adresses</translation>
    </message>
    <message>
        <source>Nothing was found at that address</source>
        <translation>Rien n&apos;a été trouvé à cette adresse</translation>
    </message>
    <message>
        <source>The server holds no address book for this user</source>
        <translation>Le serveur n&apos;a aucun carnet d&apos;adresses pour cet utilisateur</translation>
    </message>
    <message>
        <source>The server could not be reached</source>
        <translation>Le serveur n&apos;a pas pu être joint</translation>
    </message>
    <message>
        <source>The server answered with an error (%1)</source>
        <translation>Le serveur a répondu par une erreur (%1)</translation>
    </message>
    <message>
        <source>The server&apos;s answer could not be understood</source>
        <translation>La réponse du serveur n&apos;a pas pu être comprise</translation>
    </message>
    <message>
        <source>The book is open read-only</source>
        <translation>Le carnet est ouvert en lecture seule</translation>
    </message>
    <message>
        <source>The book could not take every change</source>
        <translation>Le carnet n&apos;a pas pu prendre tous les changements</translation>
    </message>
    <message>
        <source>The synchronisation state could not be saved</source>
        <translation>L&apos;état de la synchronisation n&apos;a pas pu être enregistré</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Annulé</translation>
    </message>
    <message>
        <source>: </source>
        <translation> : </translation>
    </message>
    <message>
        <source>Issued to: %1</source>
        <translation>Délivré à : %1</translation>
    </message>
    <message>
        <source>Issued by: %1</source>
        <translation>Délivré par : %1</translation>
    </message>
    <message>
        <source>Valid from %1 to %2</source>
        <translation>Valide du %1 au %2</translation>
    </message>
    <message>
        <source>SHA-256 fingerprint: %1</source>
        <translation>Empreinte SHA-256 : %1</translation>
    </message>
    <message>
        <source>What is wrong with it: %1</source>
        <translation>Ce qui ne va pas : %1</translation>
    </message>
    <message>
        <source>en</source>
        <comment>the locale whose way of writing dates the texts use</comment>
        <translation>fr</translation>
    </message>
</context>
<context>
    <name>SyncOptions</name>
    <message>
        <source>Server version, kept when both sides changed this contact</source>
        <translation>Version du serveur, gardée car ce contact a changé des deux côtés</translation>
    </message>
</context>
<context>
    <name>SyncWords</name>
    <message>
        <source>Looking for changes...</source>
        <translation>Recherche des changements...</translation>
    </message>
    <message>
        <source>Receiving contacts: %1 of %2</source>
        <translation>Réception des contacts : %1 sur %2</translation>
    </message>
    <message>
        <source>Sending changes: %1 of %2</source>
        <translation>Envoi des changements : %1 sur %2</translation>
    </message>
    <message>
        <source>Updating the book...</source>
        <translation>Mise à jour du carnet...</translation>
    </message>
    <message>
        <source>Saving the synchronisation state...</source>
        <translation>Enregistrement de l&apos;état de la synchronisation...</translation>
    </message>
    <message>
        <source>Connecting to the server...</source>
        <translation>Connexion au serveur...</translation>
    </message>
    <message numerus="yes">
        <source>%n received</source>
        <translation>
            <numerusform>%n reçu</numerusform>
            <numerusform>%n reçus</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n sent</source>
        <translation>
            <numerusform>%n envoyé</numerusform>
            <numerusform>%n envoyés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n deleted here</source>
        <translation>
            <numerusform>%n supprimé ici</numerusform>
            <numerusform>%n supprimés ici</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n deleted on the server</source>
        <translation>
            <numerusform>%n supprimé sur le serveur</numerusform>
            <numerusform>%n supprimés sur le serveur</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n conflict kept as two contacts</source>
        <translation>
            <numerusform>%n conflit gardé en deux contacts</numerusform>
            <numerusform>%n conflits gardés en deux contacts chacun</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n conflicts kept as two contacts each</source>
        <translation>
            <numerusform>%n conflit gardé en deux contacts</numerusform>
            <numerusform>%n conflits gardés en deux contacts chacun</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n deletion not done, the contact was changed on the other side</source>
        <translation>
            <numerusform>%n suppression non faite, le contact a changé de l&apos;autre côté</numerusform>
            <numerusform>%n suppressions non faites, les contacts ont changé de l&apos;autre côté</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n deletions not done, the contacts were changed on the other side</source>
        <translation>
            <numerusform>%n suppression non faite, le contact a changé de l&apos;autre côté</numerusform>
            <numerusform>%n suppressions non faites, les contacts ont changé de l&apos;autre côté</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n contact found on both sides and joined</source>
        <translation>
            <numerusform>%n contact trouvé des deux côtés et réuni</numerusform>
            <numerusform>%n contacts trouvés des deux côtés et réunis</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n contacts found on both sides and joined</source>
        <translation>
            <numerusform>%n contact trouvé des deux côtés et réuni</numerusform>
            <numerusform>%n contacts trouvés des deux côtés et réunis</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n card the book cannot take, left on the server</source>
        <translation>
            <numerusform>%n fiche que le carnet ne peut pas prendre, laissée sur le serveur</numerusform>
            <numerusform>%n fiches que le carnet ne peut pas prendre, laissées sur le serveur</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n cards the book cannot take, left on the server</source>
        <translation>
            <numerusform>%n fiche que le carnet ne peut pas prendre, laissée sur le serveur</numerusform>
            <numerusform>%n fiches que le carnet ne peut pas prendre, laissées sur le serveur</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n change left for the next sync</source>
        <translation>
            <numerusform>%n changement laissé à la prochaine synchronisation</numerusform>
            <numerusform>%n changements laissés à la prochaine synchronisation</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n changes left for the next sync</source>
        <translation>
            <numerusform>%n changement laissé à la prochaine synchronisation</numerusform>
            <numerusform>%n changements laissés à la prochaine synchronisation</numerusform>
        </translation>
    </message>
    <message>
        <source>, </source>
        <comment>between the parts of the summary</comment>
        <translation>, </translation>
    </message>
</context>
</TS>
