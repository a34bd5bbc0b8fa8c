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
<context>
    <name>options::SyncSettingsBox</name>
    <message>
        <source>Synchronisation</source>
        <translation>Synchronisation</translation>
    </message>
    <message>
        <source>The password could not be kept in the keyring (%1).</source>
        <translation>Le mot de passe n&apos;a pas pu être gardé dans le trousseau (%1).</translation>
    </message>
    <message>
        <source>&amp;User name</source>
        <translation>Nom d&apos;&amp;utilisateur</translation>
    </message>
    <message>
        <source>&amp;Find address books</source>
        <translation>&amp;Chercher les carnets</translation>
    </message>
    <message>
        <source>Address &amp;book</source>
        <translation>Carnet d&apos;a&amp;dresses</translation>
    </message>
    <message>
        <source>Sync at start and &amp;every</source>
        <translation>Synchroniser au démarrage et &amp;toutes les</translation>
    </message>
    <message>
        <source>minutes</source>
        <comment>after the number of minutes between syncs</comment>
        <translation>minutes</translation>
    </message>
    <message>
        <source>Minutes between syncs</source>
        <translation>Minutes entre deux synchronisations</translation>
    </message>
    <message>
        <source>Give the server&apos;s address and your user name first.</source>
        <translation>Indiquez d&apos;abord l&apos;adresse du serveur et votre nom d&apos;utilisateur.</translation>
    </message>
    <message>
        <source>Password of %1 at %2:</source>
        <translation>Mot de passe de %1 sur %2 :</translation>
    </message>
    <message>
        <source>Looking for address books...</source>
        <translation>Recherche des carnets d&apos;adresses...</translation>
    </message>
    <message numerus="yes">
        <source>%n address books found: choose one.</source>
        <translation>
            <numerusform>%n carnet d&apos;adresses trouvé : choisissez-le.</numerusform>
            <numerusform>%n carnets d&apos;adresses trouvés : choisissez-en un.</numerusform>
        </translation>
    </message>
    <message>
        <source>Anyone between you and the server could present a certificate of their own. Trust this one only if you know it is your server&apos;s: it alone is then accepted for this account, and a different one is refused again.</source>
        <translation>Quiconque se trouve entre vous et le serveur pourrait présenter son propre certificat. Ne faites confiance à celui-ci que si vous savez que c&apos;est celui de votre serveur : lui seul est alors accepté pour ce compte, et un autre est de nouveau refusé.</translation>
    </message>
    <message>
        <source>&amp;Trust this certificate</source>
        <translation>&amp;Faire confiance à ce certificat</translation>
    </message>
    <message>
        <source>&amp;Refuse</source>
        <translation>&amp;Refuser</translation>
    </message>
    <message>
        <source>Se&amp;rver address</source>
        <translation>Adresse du se&amp;rveur</translation>
    </message>
</context>
</TS>
