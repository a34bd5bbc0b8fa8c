<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>FileErrorText</name>
    <message>
        <source>Cannot open %1</source>
        <translation>Impossible d&apos;ouvrir %1</translation>
    </message>
    <message>
        <source>Another program is using %1</source>
        <translation>Un autre programme utilise %1</translation>
    </message>
    <message>
        <source>Cannot create %1</source>
        <translation>Impossible de créer %1</translation>
    </message>
    <message>
        <source>Cannot read the size of %1</source>
        <translation>Impossible de lire la taille de %1</translation>
    </message>
    <message>
        <source>Cannot read %1</source>
        <translation>Impossible de lire %1</translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation>Impossible d&apos;écrire dans %1</translation>
    </message>
    <message>
        <source>Cannot save %1 to the disk</source>
        <translation>Impossible d&apos;enregistrer %1 sur le disque</translation>
    </message>
    <message>
        <source>Cannot close %1</source>
        <translation>Impossible de fermer %1</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>ce n&apos;est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1 : %2</translation>
    </message>
</context>
<context>
    <name>ImportWords</name>
    <message numerus="yes">
        <source>Imported %n contact before the import was cancelled</source>
        <translation>
            <numerusform>Importation annulée après %n contact importé</numerusform>
            <numerusform>Importation annulée après %n contacts importés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Imported %n contacts before the import was cancelled</source>
        <translation>
            <numerusform>Importation annulée après %n contact importé</numerusform>
            <numerusform>Importation annulée après %n contacts importés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Imported %n contact</source>
        <translation>
            <numerusform>%n contact importé</numerusform>
            <numerusform>%n contacts importés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Imported %n contacts</source>
        <translation>
            <numerusform>%n contact importé</numerusform>
            <numerusform>%n contacts importés</numerusform>
        </translation>
    </message>
    <message>
        <source>; </source>
        <comment>between the parts of the summary</comment>
        <translation> ; </translation>
    </message>
    <message numerus="yes">
        <source>%n field shortened to fit</source>
        <translation>
            <numerusform>%n champ raccourci</numerusform>
            <numerusform>%n champs raccourcis</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n fields shortened to fit</source>
        <translation>
            <numerusform>%n champ raccourci</numerusform>
            <numerusform>%n champs raccourcis</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n character not representable replaced by ?</source>
        <translation>
            <numerusform>%n caractère non représentable remplacé par ?</numerusform>
            <numerusform>%n caractères non représentables remplacés par ?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n characters not representable replaced by ?</source>
        <translation>
            <numerusform>%n caractère non représentable remplacé par ?</numerusform>
            <numerusform>%n caractères non représentables remplacés par ?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n character not representable dropped</source>
        <translation>
            <numerusform>%n caractère non représentable supprimé</numerusform>
            <numerusform>%n caractères non représentables supprimés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n characters not representable dropped</source>
        <translation>
            <numerusform>%n caractère non représentable supprimé</numerusform>
            <numerusform>%n caractères non représentables supprimés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n characters not representable replaced by ? or dropped</source>
        <translation>
            <numerusform>%n caractères non représentables remplacés par ? ou supprimés</numerusform>
            <numerusform>%n caractères non représentables remplacés par ? ou supprimés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n duplicate skipped</source>
        <translation>
            <numerusform>%n doublon ignoré</numerusform>
            <numerusform>%n doublons ignorés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n duplicates skipped</source>
        <translation>
            <numerusform>%n doublon ignoré</numerusform>
            <numerusform>%n doublons ignorés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n value left out for lack of room</source>
        <translation>
            <numerusform>%n valeur omise faute de place</numerusform>
            <numerusform>%n valeurs omises faute de place</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n values left out for lack of room</source>
        <translation>
            <numerusform>%n valeur omise faute de place</numerusform>
            <numerusform>%n valeurs omises faute de place</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n line not understood</source>
        <translation>
            <numerusform>%n ligne non comprise</numerusform>
            <numerusform>%n lignes non comprises</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n lines not understood</source>
        <translation>
            <numerusform>%n ligne non comprise</numerusform>
            <numerusform>%n lignes non comprises</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n photo, sound or key not imported</source>
        <translation>
            <numerusform>%n photo, son ou clé non importé</numerusform>
            <numerusform>%n photos, sons ou clés non importés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n photos, sounds or keys not imported</source>
        <translation>
            <numerusform>%n photo, son ou clé non importé</numerusform>
            <numerusform>%n photos, sons ou clés non importés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n card too large, cut short</source>
        <translation>
            <numerusform>%n fiche trop grande, tronquée</numerusform>
            <numerusform>%n fiches trop grandes, tronquées</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n cards too large, cut short</source>
        <translation>
            <numerusform>%n fiche trop grande, tronquée</numerusform>
            <numerusform>%n fiches trop grandes, tronquées</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n unusable card skipped</source>
        <translation>
            <numerusform>%n fiche inutilisable ignorée</numerusform>
            <numerusform>%n fiches inutilisables ignorées</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n unusable cards skipped</source>
        <translation>
            <numerusform>%n fiche inutilisable ignorée</numerusform>
            <numerusform>%n fiches inutilisables ignorées</numerusform>
        </translation>
    </message>
    <message>
        <source>the file grew during the import: only what it held at the start was read</source>
        <translation>le fichier a grandi pendant l&apos;importation : seul ce qu&apos;il contenait au début a été lu</translation>
    </message>
    <message>
        <source>Line %1 skipped: text outside any card.</source>
        <translation>Ligne %1 ignorée : texte hors de toute fiche.</translation>
    </message>
    <message>
        <source>Card %1 (line %2) skipped: </source>
        <translation>Fiche %1 (ligne %2) ignorée : </translation>
    </message>
    <message>
        <source>it has no END:VCARD before line %1.</source>
        <translation>pas de END:VCARD avant la ligne %1.</translation>
    </message>
    <message>
        <source>the file ends inside it.</source>
        <translation>le fichier se termine au milieu de la fiche.</translation>
    </message>
    <message>
        <source>it holds nothing to name a contact by.</source>
        <translation>elle ne contient rien qui puisse nommer un contact.</translation>
    </message>
</context>
</TS>
