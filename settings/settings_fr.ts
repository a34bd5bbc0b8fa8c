<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>SettingsFileTexts</name>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>Impossible de lire %1 : %2</translation>
    </message>
    <message>
        <source>Cannot read %1: it is not a regular file</source>
        <translation>Impossible de lire %1 : ce n&apos;est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>Cannot read %1: it is too large for a settings file (%2 bytes; at most %3 MB).</source>
        <translation>Impossible de lire %1 : il est trop grand pour un fichier de réglages (%2 octets ; au plus %3 Mo).</translation>
    </message>
    <message>
        <source>%1, line %2: this is not a settings file in the REGEDIT4 format (%3).</source>
        <translation>%1, ligne %2 : ce n&apos;est pas un fichier de réglages au format REGEDIT4 (%3).</translation>
    </message>
    <message>
        <source>Cannot create the folder %1: %2</source>
        <translation>Impossible de créer le dossier %1 : %2</translation>
    </message>
    <message>
        <source>Cannot create the lock file %1: %2</source>
        <translation>Impossible de créer le fichier de verrou %1 : %2</translation>
    </message>
    <message>
        <source>The settings file %1 is in use by another program; try again when it has finished.</source>
        <translation>Le fichier de réglages %1 est utilisé par un autre programme ; réessayez quand il aura terminé.</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Impossible d&apos;écrire dans %1 : %2</translation>
    </message>
    <message>
        <source>Cannot save to the disk %1: %2</source>
        <translation>Impossible d&apos;enregistrer %1 sur le disque : %2</translation>
    </message>
    <message>
        <source>Cannot replace %1: %2</source>
        <translation>Impossible de remplacer %1 : %2</translation>
    </message>
    <message>
        <source>Cannot write %1: it belongs to another user, and is left as it is.</source>
        <translation>Impossible d&apos;écrire dans %1 : il appartient à un autre utilisateur, et reste tel quel.</translation>
    </message>
    <message>
        <source>Cannot write %1: it is a link to %2, which belongs to another user, and is left as it is.</source>
        <translation>Impossible d&apos;écrire dans %1 : c&apos;est un lien vers %2, qui appartient à un autre utilisateur, et reste tel quel.</translation>
    </message>
    <message>
        <source>Your settings were not saved.</source>
        <translation>Vos réglages n&apos;ont pas été enregistrés.</translation>
    </message>
</context>
</TS>
