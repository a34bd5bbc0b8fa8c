<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>options::OptionsDialog</name>
    <message>
        <source>Save Screen Position</source>
        <translation>Sauvegarde de la position de l&apos;écran</translation>
    </message>
    <message>
        <source>Select Language</source>
        <translation>Choisir le langage</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>Default City</source>
        <translation>Ville par défaut</translation>
    </message>
    <message>
        <source>Default State/Province</source>
        <translation>Province par défaut</translation>
    </message>
    <message>
        <source>Default Country</source>
        <translation>Pays par défaut</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>À &amp;propos de ...</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Sauvegarder</translation>
    </message>
    <message>
        <source>Your Access Password</source>
        <translation>Votre mot de passe d&apos;accès</translation>
    </message>
    <message>
        <source>Protect Access with a password</source>
        <translation>Protéger l&apos;accès avec un mot de passe</translation>
    </message>
    <message>
        <source>Show upcoming birthdays</source>
        <translation>Afficher les fêtes à venir</translation>
    </message>
</context>
<context>
    <name>options::PasswordDialog</name>
    <message>
        <source>Invalid Password !</source>
        <translation>Mot de passe invalide !</translation>
    </message>
    <message>
        <source>Password Confirmation</source>
        <translation>Confirmation du mot de passe</translation>
    </message>
    <message>
        <source>Enter Access Password</source>
        <translation>Mot de passe d&apos;accès</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
</context>
</TS>
