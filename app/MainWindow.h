#pragma once

#include "app/BookPreload.h"
#include "app/FilterFile.h"
#include "app/ProgramSettings.h"
#include "book/ContactBook.h"
#include "book/MainView.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>

class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace locale {
class Translations;
} // namespace locale

namespace settings {
class RegistryError;
} // namespace settings

namespace dialer {
class Dialer;
}
namespace telephony {
class Telephony;
} // namespace telephony

namespace widgets {
class ContactListBox;
class ExplorerButton;
class MaskEdit;
class MemoEdit;
class MessageBoxes;
class SortedComboBox;
} // namespace widgets

namespace settings {
class DefaultUserRegistryComponent;
} // namespace settings
namespace options {
class OptionsDialog;
class PasswordDialog;
} // namespace options

namespace app {

class BirthdayNotice;
class ExchangeActions;
class ListSearch;

// The contact file's fixed name, in the current folder.
inline constexpr const char* kContactFileName = "ZVM97.NAM";
inline constexpr const char* kFilterFileName = "Filter.txt";

// The address book's main window: the toolbar, the contact list and the
// detail fields. The editing logic lives in book::ContactBook; this window
// shows what it asks and hands it the user's commands.
class MainWindow : public QWidget, public book::MainView {
    Q_OBJECT
public:
    // `translations` are the program's, which ChooseLanguage sets for every window.
    MainWindow(ProgramSettings& settings, widgets::MessageBoxes& messages, locale::Translations& translations,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Installs the language for the program and sets this window's texts.
    void ChooseLanguage(int language);
    void LoadFilter();
    // Reads the settings; the window is placed by placeWindow once its texts are set.
    void ReadZvmReg();
    void FormShow();
    void CloseAll();
    void ExitZvm97();

    void NewButClick();
    void SaveButClick();
    void TrashButClick();
    void ExitButClick();
    void lstListClick();
    void PrintButClick();
    // The print dialog PrintBut shows, created after this window.
    void setPrintDialog(QDialog* frmPrint) { m_frmPrint = frmPrint; }

    // Options: shows the Options dialog, then writes the header record and
    // re-applies the texts when the language changed.
    void ConfigButClick();
    // The windows created after this one that it uses: the Options dialog,
    // and the password dialog that guards the book when it is opened.
    void setOptionsDialog(options::OptionsDialog& dialog);
    void setPasswordDialog(options::PasswordDialog& dialog);
    // The dial buttons hand their field's number to the dialer window, which
    // places the call through this service.
    void setTelephony(telephony::Telephony& telephony);

    // Shows the contacts whose yearly date is near, unless the settings turn
    // the notice off.
    void showBirthdays();
    // Selects and shows the contact of `key` and record `recNo`, as a click
    // in the list does; the first of that key when the record is gone. A
    // search that hides the contact ends, so that the whole list shows it.
    void chooseContact(const std::string& key, std::int32_t recNo);

    // Brings the window forward and offers to import `files`, as for files
    // dropped on it: vCard files named on the program's command line, or
    // handed over by a later start on the same book. Offered once the book
    // is open when it is not yet.
    void openFiles(const QStringList& files);

    book::ContactBook& book() { return m_book; }
    // The book opened ahead of the window, taken when the window is first shown.
    void setPreload(BookPreload* preload) { m_preload = preload; }
    const FilterLines& filterLines() const { return m_filterLines; }

    // book::MainView
    std::string fieldText(book::Field field) const override;
    void setFieldText(book::Field field, std::string_view text) override;
    void setButtonEnabled(book::ToolButton button, bool enabled) override;
    void focusLastName() override;
    void focusList() override;
    void showContacts(const book::ContactIndex& index) override;
    void addListEntry(const book::IndexNode& node) override;
    void removeListEntry(const book::IndexNode& node) override;
    void clearList() override;
    int listCount() const override;
    const book::IndexNode* listEntry(int position) const override;
    int listPosition(const book::IndexNode& node) const override;
    const book::IndexNode* selectedListEntry() const override;
    void selectListEntry(const book::IndexNode* node) override;
    void setListEnabled(bool enabled) override;
    void showNotice(book::Notice notice, const std::string& path) override;
    bool confirmDelete(std::string_view entryText) override;
    void showIoError(const book::IoError& error) override;

signals:
    // The program is to end once the current event is handled.
    void exitRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override; // FormClose
    void changeEvent(QEvent* event) override;     // a new language: the texts again

private:
    void buildToolbar();
    // The pages of the list and of the details, in their frames.
    QFrame* buildList();
    QFrame* buildDetails();
    // Shows the search's count line below the list or hides it.
    void fitListToSearch(bool searching);
    // The heights that follow the window's font.
    int memoHeight() const;
    int noticeWidth() const;
    int noticeHeight() const;
    void setTabOrder();
    // The texts and the status choices in the installed language.
    void retranslateUi();
    QLineEdit* lineEditFor(book::Field field) const;
    // The label that names `field`.
    QLabel* labelOf(const QWidget* field) const;
    QLabel* makeLabel(QWidget* parent, const char* name, QWidget* buddy, Qt::Alignment alignment);
    QLineEdit* makeEdit(QWidget* parent, const char* name, int maxLength, bool upperCase = false);
    void openDialer(const QLineEdit* phone);
    void offerFilesToOpen();

    ProgramSettings& m_settings;
    widgets::MessageBoxes& m_messages;
    locale::Translations& m_translations;
    book::ContactBook m_book{*this};
    BookPreload* m_preload = nullptr;
    // The preloaded book's list, already in list order, and the index it orders.
    std::vector<const book::IndexNode*> m_presorted;
    const book::IndexNode* m_presortedHead = nullptr;
    FilterLines m_filterLines;
    bool m_shown = false;
    bool m_ended = false;
    bool m_bookOpened = false; // files to open are offered from then on
    QStringList m_filesToOpen;
    // The messages in the current language, set with the texts.
    QString MsgNameRequired;
    QString MsgWrongFormat;
    QString MsgDeletePrefix;

    QFrame* Panel2 = nullptr;
    widgets::ExplorerButton* NewBut = nullptr;
    widgets::ExplorerButton* SaveBut = nullptr;
    widgets::ExplorerButton* TrashBut = nullptr;
    widgets::ExplorerButton* PrintBut = nullptr;
    widgets::ExplorerButton* ConfigBut = nullptr;
    widgets::ExplorerButton* ExitBut = nullptr;
    widgets::ContactListBox* lstList = nullptr;
    // Find as you type, above the list; the count line below it while searching.
    QLineEdit* txtSearch = nullptr;
    QLabel* lblSearchCount = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    ListSearch* m_search = nullptr;
    QLineEdit* txtLastName = nullptr;
    QLineEdit* txtFirstName = nullptr;
    QLineEdit* txtOrganisation = nullptr;
    QLineEdit* txtAddress1 = nullptr;
    QLineEdit* txtCity = nullptr;
    QLineEdit* txtZip = nullptr;
    QLineEdit* txtState = nullptr;
    QLineEdit* txtCountry = nullptr;
    QLineEdit* txtPhone1 = nullptr;
    QLineEdit* txtPhone2 = nullptr;
    QLineEdit* txtPhone3 = nullptr;
    QLineEdit* txtCell = nullptr;
    QLineEdit* txtEmail = nullptr;
    widgets::SortedComboBox* cboFilter = nullptr;
    widgets::MemoEdit* txtComment = nullptr;
    widgets::MaskEdit* txtBirth = nullptr;
    std::array<QToolButton*, 4> cmdDial{};
    BirthdayNotice* m_birthdays = nullptr;
    ExchangeActions* m_exchange = nullptr;

    // Writes the window's position for the next start; an error is shown and
    // the program ends all the same.
    void WriteScreenPos();
    // Where it was left, when the settings say so, else centred on the screen.
    void placeWindow();
    // A settings-file error at start or at the end, in the user's language.
    void showRegistryError(const settings::RegistryError& error);
    settings::DefaultUserRegistryComponent* RegAppDefaultUserConfig1 = nullptr;
    options::OptionsDialog* m_frmOptions = nullptr;
    std::unique_ptr<dialer::Dialer> m_dialer; // once there is a telephony service
    QDialog* m_frmPrint = nullptr;
};

} // namespace app
