// The access password: the scrambler, the check when the book is opened, and
// its life through the Options dialog, offscreen.
#include "TestProgram.h"
#include "UserInput.h"
#include "book/Cp1252.h"
#include "locale/CodePage.h"
#include "options/AccessCheck.h"
#include "settings/Scrambler.h"
#include "widgets/ContactListBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using settings::Scramble;
using settings::Unscramble;
using widgets::ScriptedMessageBoxes;

namespace {

constexpr int kPasswordOffset = 671;
constexpr int kProtectionOffset = 702;

// The field's text, its length byte telling how long it is.
std::string fieldAt(const std::string& record, int offset)
{
    // The byte at `offset` is the text's length and the text follows it. A length byte of 0 gives
    // "", and a length of 1 at 702 returns only the byte at 703. Zero bytes inside the text are
    // kept, because the length is counted, not ended by a terminator.
    return record.substr(offset + 1, static_cast<unsigned char>(record[offset]));
}

// Fixture helpers drive the dialogs through their object names, so a renamed widget makes child()
// fail rather than the check. The book on disk is always written before start() or restart() reads
// it.
class PasswordTest : public TestProgram {
protected:
    // A book with one contact, protected by `password` when `protect`.
    void writeProtectedBook(const QString& password, bool protect = true)
    {
        fixtures::RawRecord header = fixtures::header();
        // The password is turned to Cp1252 before scrambling, the same form the tests compare with
        // the header on disk.
        header.put(kPasswordOffset, Scramble(locale::toCp1252(password)));
        // Protection is stored as a scrambled "1" or "0" in its own field, apart from the
        // password.
        header.put(kProtectionOffset, Scramble(protect ? "1" : "0"));
        writeBook({header, fixtures::contact("Martin", "Anne")});
    }

    QLineEdit* dialogField() { return child<QLineEdit>(*frmPasswordDlg, "txtPwd"); }
    QString dialogLabel() { return child<QLabel>(*frmPasswordDlg, "lblPwd")->text(); }

    // Answers the password dialog with each entry in turn (Enter after
    // each); an empty list cancels it.
    std::function<void()> answers(QStringList entries)
    {
        // `entries` is captured by value, because the lambda runs later, when whenShown or restart
        // finds the dialog up.
        return [this, entries] {
            if (entries.isEmpty()) {
                child<QPushButton>(*frmPasswordDlg, "cmdCancel")->click();
                return;
            }
            for (const QString& entry : entries) {
                // Selecting first makes each entry replace the one before it, since a refused
                // entry stays in the field.
                dialogField()->selectAll();
                typeText(dialogField(), entry);
                QTest::keyClick(dialogField(), Qt::Key_Return);
            }
        };
    }

    // The Options dialog, with `inside` run while it is up.
    void withOptions(std::function<void()> inside)
    {
        // The callback is registered before the click, so it is ready when the click brings the
        // Options dialog up.
        whenShown(*frmOptions, std::move(inside));
        child<QToolButton>(*frmMain, "ConfigBut")->click();
    }
    QLineEdit* optionsField() { return child<QLineEdit>(*frmOptions, "txtPwd"); }
    QCheckBox* protect() { return child<QCheckBox>(*frmOptions, "chkPwd"); }
    void save() { child<QPushButton>(*frmOptions, "btnOk")->click(); }
    void setPassword(const QString& password)
    {
        // Selecting first replaces the password already shown, such as "abc" read from a protected
        // book.
        optionsField()->selectAll();
        typeText(optionsField(), password);
    }

    int listCount() { return child<widgets::ContactListBox>(*frmMain, "lstList")->count(); }
    // Only error boxes are kept, in the order they were shown. The tests count refusals with this,
    // such as "Invalid Password !", and ignore other kinds of box.
    QStringList errors() const
    {
        QStringList out;
        for (const auto& shown : boxes.shown()) {
            if (shown.kind == ScriptedMessageBoxes::Kind::Error) {
                out << shown.text;
            }
        }
        return out;
    }
};

} // namespace

// No book is written here, so the one start() opens has no password fields, and nothing is asked.
TEST_F(PasswordTest, ANewBookOpensWithoutAPrompt)
{
    start();
    EXPECT_TRUE(frmMain->book().fileOpen());
    EXPECT_FALSE(frmPasswordDlg->isVisible());
    EXPECT_EQ(state.Password.AccessPassword, "");
    EXPECT_FALSE(state.Password.PasswordProtected);
    EXPECT_FALSE(state.Password.PasswordCancelled);
}

TEST_F(PasswordTest, ProtectionSwitchedOnAsksForTheNewPasswordAndThenAtEveryStart)
{
    writeBook({fixtures::header(), fixtures::contact("Martin", "Anne")});
    start();
    withOptions([&] {
        protect()->click();
        EXPECT_TRUE(optionsField()->isEnabled());
        setPassword("Secret");
        // A mismatched confirmation ("Secrets" for "Secret") must be refused with one error. The
        // dialog stays up with the entry kept, and the matching entry then closes it.
        whenShown(*frmPasswordDlg, [&] {
            EXPECT_EQ(dialogLabel(), "Password Confirmation");
            EXPECT_EQ(dialogField()->text(), "");
            EXPECT_EQ(frmPasswordDlg->focusWidget(), dialogField());
            typeText(dialogField(), "Secrets");
            QTest::keyClick(dialogField(), Qt::Key_Return);
            EXPECT_EQ(errors(), QStringList{"Invalid Password !"});
            EXPECT_TRUE(frmPasswordDlg->isVisible()) << "another try";
            EXPECT_EQ(dialogField()->text(), "Secrets") << "the entry stays";
            dialogField()->selectAll();
            typeText(dialogField(), "Secret");
            QTest::keyClick(dialogField(), Qt::Key_Return);
        });
        save();
    });
    EXPECT_FALSE(frmOptions->isVisible());
    EXPECT_EQ(state.Password.AccessPassword, "Secret");
    const std::string header = headerOnDisk();
    EXPECT_EQ(fieldAt(header, kProtectionOffset), Scramble("1"));
    EXPECT_EQ(fieldAt(header, kPasswordOffset), Scramble("Secret"));

    // Clearing the boxes makes errors() after the restart count only the prompt's refusals.
    boxes.clear();
    restart([&] {
        EXPECT_EQ(dialogLabel(), "Enter Access Password");
        EXPECT_EQ(listCount(), 0) << "asked before any contact is read";
        // "secret" differs from "Secret" only in case, so it gives one error before "Secret" opens
        // the book.
        answers({"secret", "Secret"})();
    });
    EXPECT_EQ(errors(), QStringList{"Invalid Password !"}) << "a letter's case makes it another password";
    EXPECT_EQ(listCount(), 1);
    EXPECT_EQ(exitRequested->count(), 0);
}

TEST_F(PasswordTest, TheDialogSpeaksTheLanguageAndShowsStars)
{
    writeProtectedBook("abc");
    // Language 1, written before start(), is read when the prompt is built, so its texts come up
    // in French.
    programKey()->WriteInteger("Language", 1);
    start([&] {
        EXPECT_EQ(dialogLabel(), QString::fromUtf8("Mot de passe d'accès"));
        EXPECT_EQ(child<QPushButton>(*frmPasswordDlg, "cmdOk")->text(), "&Ok");
        EXPECT_EQ(child<QPushButton>(*frmPasswordDlg, "cmdCancel")->text(), "&Annuler");
        EXPECT_EQ(frmPasswordDlg->windowTitle(), "Zembrin Velmarindo 97");
        // The wrong "abd" is shown as stars and refused; then answers() types the right one.
        typeText(dialogField(), "abd");
        EXPECT_EQ(dialogField()->displayText(), "***");
        QTest::keyClick(dialogField(), Qt::Key_Return);
        answers({"abc"})();
    });
    EXPECT_EQ(errors(), QStringList{QString::fromUtf8("Mot de passe invalide !")});
    EXPECT_EQ(listCount(), 1);
}

TEST_F(PasswordTest, CancellingAtStartEndsTheProgramAndLeavesTheBookAlone)
{
    writeProtectedBook("abc");
    const std::string book = readFile("ZVM97.NAM");
    // Three ways of closing the prompt without an answer, each expected to count as a cancel.
    const std::function<void()> ways[] = {
        [this] { child<QPushButton>(*frmPasswordDlg, "cmdCancel")->click(); },
        [this] { QTest::keyClick(dialogField(), Qt::Key_Escape); },
        [this] { frmPasswordDlg->close(); },
    };
    for (const auto& cancel : ways) {
        // Removing the registry file before each round means ScreenPosX can only exist if this
        // round wrote it while exiting.
        std::filesystem::remove(registryFile);
        restart(cancel);
        EXPECT_TRUE(state.Password.PasswordCancelled);
        EXPECT_EQ(exitRequested->count(), 1);
        EXPECT_EQ(listCount(), 0);
        EXPECT_FALSE(frmMain->book().fileOpen());
        // The book's bytes must match the copy read before any start, so a cancel writes nothing
        // to it.
        EXPECT_EQ(readFile("ZVM97.NAM"), book);
        EXPECT_TRUE(programKey()->ValueExists("ScreenPosX")) << "the position is saved all the same";
    }
}

TEST_F(PasswordTest, OnlyAProtectionFieldOfOneAsksForThePassword)
{
    struct Case {
        std::string field;
        bool asks;
    };
    // Only a field that unscrambles to "1" once trimmed asks. An empty field, "0", "11", or a
    // plain unscrambled "1" leaves the book open without a prompt.
    const Case cases[] = {
        {Scramble("0"), false}, {"", false},           {Scramble("11"), false},
        {"1", false},           {Scramble("1"), true}, {Scramble(" 1\t"), true}, // read back trimmed
    };
    for (const Case& c : cases) {
        fixtures::RawRecord header = fixtures::header();
        header.put(kPasswordOffset, Scramble("abc"));
        header.put(kProtectionOffset, c.field);
        writeBook({header, fixtures::contact("Martin")});
        if (c.asks) {
            // Only the asking cases get an answer; a prompt in the others would have nothing to
            // close it.
            restart(answers({"abc"}));
        } else {
            restart();
        }
        EXPECT_EQ(state.Password.PasswordProtected, c.asks);
        // The password field is read into the state even when protection is off.
        EXPECT_EQ(state.Password.AccessPassword, "abc");
        EXPECT_EQ(listCount(), 1);
    }
}

TEST_F(PasswordTest, SwitchedOffAndOnAgainTheOldPasswordIsAsked)
{
    writeProtectedBook("abc");
    start(answers({"abc"}));
    withOptions([&] {
        EXPECT_TRUE(protect()->isChecked());
        EXPECT_EQ(optionsField()->text(), "abc");
        // Switching protection off disables the field but leaves its text, so the scrambled "abc"
        // stays on disk at 223.
        protect()->click();
        EXPECT_FALSE(optionsField()->isEnabled());
        save();
    });
    std::string header = headerOnDisk();
    EXPECT_EQ(fieldAt(header, kProtectionOffset), Scramble("0"));
    EXPECT_EQ(fieldAt(header, kPasswordOffset), Scramble("abc")) << "the password stays";
    EXPECT_EQ(state.Password.AccessPassword, "abc");

    restart();
    EXPECT_EQ(listCount(), 1);
    withOptions([&] {
        EXPECT_FALSE(optionsField()->isEnabled());
        protect()->click();
        EXPECT_EQ(optionsField()->text(), "abc");
        // No whenShown is set for the confirmation here, so the test relies on Save not asking
        // when the text equals the stored password.
        save(); // the password is unchanged: nothing to confirm
    });
    EXPECT_FALSE(frmOptions->isVisible());
    EXPECT_EQ(fieldAt(headerOnDisk(), kProtectionOffset), Scramble("1"));

    restart(answers({"abc"}));
    EXPECT_EQ(listCount(), 1);
    EXPECT_EQ(exitRequested->count(), 0);
}

TEST_F(PasswordTest, PasswordsOfTenCharactersAndWithZeroBytesComeBackFromTheFile)
{
    // A password whose scrambled form holds a zero byte: the character that
    // the key's byte at some position brings round to 0.
    const std::string_view key = settings::scramblerKey();
    QString withZero;
    // Positions run from 1 to size − 2, so the chosen character never lands first or last. The
    // search stops at the first one whose Cp1252 character is printable.
    for (std::size_t at = 1; at + 1 < key.size() && withZero.isEmpty(); ++at) {
        // Subtracting from 256 in unsigned char arithmetic gives the byte that adds to the key's
        // byte with a result of 256, which wraps to 0; a key byte of 0 gives 0.
        const auto code = static_cast<unsigned char>(256 - static_cast<unsigned char>(key[at]));
        const char16_t ch = book::cp1252::toUnicode(code);
        if (ch >= 0xA0 || (ch > 0x20 && ch < 0x7F) || (ch > 0xFF)) {
            // `at` x's come before the character and y's fill the rest, so the password has as
            // many characters as the key has bytes.
            withZero = QString(at, 'x') + QChar(ch) + QString(key.size() - at - 1, 'y');
        }
    }
    // The size is the key's length, so this checks a 10-byte key and also that a character was
    // found; an empty result fails here.
    ASSERT_EQ(withZero.size(), 10);
    ASSERT_NE(Scramble(locale::toCp1252(withZero)).find('\0'), std::string::npos);

    writeBook({fixtures::header(), fixtures::contact("Martin")});
    start();
    for (const QString& password : {QString::fromUtf8("Ébène-1234"), withZero}) {
        SCOPED_TRACE(password.toStdString());
        withOptions([&] {
            // setChecked rather than click, because on the second pass protection is already on
            // and a click would switch it off.
            protect()->setChecked(true);
            setPassword(password);
            whenShown(*frmPasswordDlg, answers({password}));
            save();
        });
        EXPECT_EQ(fieldAt(headerOnDisk(), kPasswordOffset), Scramble(locale::toCp1252(password)));
        // Ten bytes are stored even when one of them is zero, since the length byte counts them.
        EXPECT_EQ(fieldAt(headerOnDisk(), kPasswordOffset).size(), 10u);

        boxes.clear();
        restart(answers({password}));
        EXPECT_TRUE(errors().isEmpty()) << errors().join(", ").toStdString();
        EXPECT_EQ(state.Password.AccessPassword, password);
        EXPECT_EQ(listCount(), 1);
    }
}

TEST_F(PasswordTest, ACancelledConfirmationKeepsTheOldPassword)
{
    writeBook({fixtures::header(), fixtures::contact("Martin")});
    start();
    withOptions([&] {
        protect()->click();
        // The city is changed too, to show that Save stores the other settings before the
        // confirmation is asked.
        setPassword("New");
        child<QLineEdit>(*frmOptions, "txtCity")->setText("Lyon");
        whenShown(*frmPasswordDlg, [&] {
            typeText(dialogField(), "Nwe");
            QTest::keyClick(dialogField(), Qt::Key_Return);
            child<QPushButton>(*frmPasswordDlg, "cmdCancel")->click();
        });
        save();
        EXPECT_TRUE(frmOptions->isVisible()) << "the Options dialog stays open";
        EXPECT_EQ(frmOptions->focusWidget(), optionsField());
        EXPECT_TRUE(state.Password.PasswordChanged);
        EXPECT_EQ(state.Password.NewPassword, "New");
        EXPECT_EQ(state.DefCity, "Lyon") << "the settings are saved already";
        child<QPushButton>(*frmOptions, "btnCancel")->click();
    });
    EXPECT_EQ(programKey()->ReadString("DefCity"), "Lyon");
    EXPECT_EQ(state.Password.AccessPassword, "");
    const std::string header = headerOnDisk();
    EXPECT_EQ(fieldAt(header, kProtectionOffset), Scramble("1"));
    // The protection "1" is already written, but the password field is left empty, so the book is
    // protected by an empty password.
    EXPECT_EQ(fieldAt(header, kPasswordOffset), "");

    // Protected, with the password it had: none.
    bool asked = false;
    restart([&] {
        asked = true;
        // An empty entry is accepted as that password, and the book opens.
        answers({""})();
    });
    EXPECT_TRUE(asked);
    EXPECT_EQ(listCount(), 1);
}

TEST_F(PasswordTest, APasswordWithOuterBlanksIsRefusedBeforeAnythingIsWritten)
{
    writeBook({fixtures::header(), fixtures::contact("Martin")});
    start();
    const std::string registry = readFile(registryFile);
    const std::string book = readFile("ZVM97.NAM");
    // A blank before the text, a blank after it, or blanks alone are each refused at Save with one
    // error and no confirmation.
    for (const QString& password : {QString(" abc"), QString("abc "), QString("   ")}) {
        boxes.clear();
        withOptions([&] {
            protect()->setChecked(true);
            setPassword(password);
            child<QLineEdit>(*frmOptions, "txtCity")->setText("Lyon");
            save();
            EXPECT_EQ(errors(), QStringList{"Invalid Password !"});
            EXPECT_TRUE(frmOptions->isVisible());
            EXPECT_EQ(frmOptions->focusWidget(), optionsField());
            EXPECT_FALSE(state.Password.PasswordChanged) << "no confirmation is asked";
            child<QPushButton>(*frmOptions, "btnCancel")->click();
        });
        // Neither the registry nor the book may change, although the city field was edited before
        // Save.
        EXPECT_EQ(readFile(registryFile), registry) << "nothing written";
        EXPECT_EQ(readFile("ZVM97.NAM"), book);
        EXPECT_FALSE(state.Password.PasswordProtected);
    }

    // Blanks inside are a password's own.
    withOptions([&] {
        protect()->setChecked(true);
        setPassword("a b");
        whenShown(*frmPasswordDlg, answers({"a b"}));
        save();
    });
    restart(answers({"a b"}));
    EXPECT_EQ(listCount(), 1);
}
