<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>about::AboutDialog</name>
    <message>
        <source>About Zembrin Velmarindo 97</source>
        <translation>A propos de Zembrin Velmarindo 97</translation>
    </message>
</context>
</TS>
