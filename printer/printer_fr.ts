<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>QtPrinter</name>
    <message>
        <source>Cannot print to the file &quot;%1&quot;.</source>
        <translation>Impossible d&apos;imprimer dans le fichier « %1 ».</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; cannot start the job.</source>
        <translation>L&apos;imprimante « %1 » ne peut pas commencer l&apos;impression.</translation>
    </message>
    <message>
        <source>The printer cannot start a new page.</source>
        <translation>L&apos;imprimante ne peut pas commencer une nouvelle page.</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; could not print the job.</source>
        <translation>L&apos;imprimante « %1 » n&apos;a pas pu imprimer le document.</translation>
    </message>
    <message>
        <source>The print preview cannot show the job.</source>
        <translation>L&apos;aperçu avant impression ne peut pas montrer le travail.</translation>
    </message>
</context>
</TS>
