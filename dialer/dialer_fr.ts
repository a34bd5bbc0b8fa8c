<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>dialer::DialerWindow</name>
    <message>
        <source>Zembrin Quick Dialer</source>
        <translation>Zembrin numéroteur rapide</translation>
    </message>
    <message>
        <source>Number to call</source>
        <translation>Numéro à composer</translation>
    </message>
    <message>
        <source>C&amp;all</source>
        <translation>&amp;Composer</translation>
    </message>
    <message>
        <source>&amp;Hangup</source>
        <translation>&amp;Raccrocher</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
</context>
</TS>
