<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>print::PrintDialog</name>
    <message>
        <source>Select print format</source>
        <translation>Selection du format d&apos;impression</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Imprimer</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>P&amp;rinter Setup</source>
        <translation>&amp;Configuration imprimante</translation>
    </message>
    <message>
        <source>Print Velmarindo</source>
        <translation>Impression du Velmarindo</translation>
    </message>
    <message>
        <source>Do you really want to print ?</source>
        <translation>Voulez-vous vraiment imprimer ?</translation>
    </message>
    <message>
        <source>The book was printed to the file
%1</source>
        <translation>Le carnet a été imprimé dans le fichier
%1</translation>
    </message>
    <message>
        <source>Pre&amp;view</source>
        <translation>Ap&amp;erçu</translation>
    </message>
    <message>
        <source>Print Preview</source>
        <translation>Aperçu avant impression</translation>
    </message>
    <message>
        <source>Wallet Book card</source>
        <translation>Carte du Wallet Book</translation>
    </message>
    <message>
        <source>A card 4 ½&quot; wide and 3 ½&quot; high, folded down the middle</source>
        <comment>the picture of the Wallet Book layout; &quot; is the inch sign</comment>
        <translation>Une carte de 4 ½&quot; de large sur 3 ½&quot; de haut, pliée en son milieu</translation>
    </message>
</context>
</TS>
