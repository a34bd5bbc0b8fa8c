#include "app/MainWindow.h"

#include "app/BirthdayNotice.h"
#include "app/ExchangeActions.h"
#include "app/ListSearch.h"
#include "app/MainTexts.h"
#include "dialer/Dialer.h"
#include "locale/CodePage.h"
#include "locale/FileErrorText.h"
#include "locale/LocaleConventions.h"
#include "locale/Translations.h"
#include "options/AccessCheck.h"
#include "options/OptionsDialog.h"
#include "settings/ProgramKey.h"
#include "settings/Registry.h"
#include "settings/RegistryComponent.h"
#include "settings/SettingsFileTexts.h"
#include "widgets/Application.h"
#include "widgets/ContactListBox.h"
#include "widgets/Cp1252Validator.h"
#include "widgets/Desktop.h"
#include "widgets/ExplorerButton.h"
#include "widgets/MaskEdit.h"
#include "widgets/MemoEdit.h"
#include "widgets/MessageBoxes.h"
#include "widgets/SortedComboBox.h"

#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>

#include <new>
#include <optional>

// The pictures live in this library's resources, which a static library must
// register itself.
static void initPictures()
{
    Q_INIT_RESOURCE(pictures);
}

namespace app {

using book::Field;
using locale::fromCp1252;
using locale::toCp1252;

namespace {

constexpr int kClientWidth = 632;
constexpr int kClientHeight = 453;

// A hole of the binder rings, punched through the page edge.
class RingHole : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(90, 90, 90), 1));
        p.setBrush(QColor(60, 60, 60));
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

QFrame* makeBevel(QWidget* parent, const char* name, QRect geometry)
{
    auto* bevel = new QFrame(parent);
    bevel->setObjectName(QLatin1String(name));
    bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bevel->setLineWidth(2);
    bevel->setGeometry(geometry);
    return bevel;
}

} // namespace

MainWindow::MainWindow(ProgramSettings& settings, widgets::MessageBoxes& messages,
                       locale::Translations& translations, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_settings(settings), m_messages(messages), m_translations(translations)
{
    initPictures();
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Zembrin Velmarindo 97"));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/book.png")));
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    setFixedSize(kClientWidth, kClientHeight);

    buildToolbar();
    buildList();
    buildDetails();
    buildRings(); // over the bevels' edges
    // The notice of near yearly dates, beside the date field.
    m_birthdays = new BirthdayNotice(this);
    m_birthdays->setGeometry(474, 411, 149, 33);
    connect(m_birthdays, &BirthdayNotice::contactChosen, this, &MainWindow::chooseContact);
    connect(m_birthdays, &BirthdayNotice::dayChanged, this, &MainWindow::showBirthdays);
    setTabOrder();

    RegAppDefaultUserConfig1 = new ::settings::DefaultUserRegistryComponent(this);
    RegAppDefaultUserConfig1->setObjectName(QStringLiteral("RegAppDefaultUserConfig1"));
    ::settings::useProgramKey(*RegAppDefaultUserConfig1);

    // FormCreate: the buttons start disabled (the book's flags start false),
    // then the settings, the status list and the texts. A registry error is
    // shown and the window is still made, with the settings read before it.
    try {
        ReadZvmReg();
    } catch (const settings::RegistryError& error) {
        showRegistryError(error);
    } catch (...) {
        widgets::Application::handleException();
    }
    LoadFilter();
    ChooseLanguage(m_settings.Language);
    new ExchangeActions(*this, m_messages); // the contact list's menu and dropped vCard files
}

MainWindow::~MainWindow() = default;

void MainWindow::buildToolbar()
{
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->setGeometry(0, 0, 74, kClientHeight);

    struct ButtonSetup {
        widgets::ExplorerButton** button;
        const char* name;
        const char* picture;
        bool enabled;
        void (MainWindow::*click)();
    };
    const ButtonSetup buttons[] = {
        {&NewBut, "NewBut", ":/pictures/new.png", true, &MainWindow::NewButClick},
        {&SaveBut, "SaveBut", ":/pictures/save.png", false, &MainWindow::SaveButClick},
        {&TrashBut, "TrashBut", ":/pictures/delete.png", false, &MainWindow::TrashButClick},
        // Options opens its dialog once that is handed over (setOptionsDialog).
        {&PrintBut, "PrintBut", ":/pictures/print.png", false, &MainWindow::PrintButClick},
        {&ConfigBut, "ConfigBut", ":/pictures/options.png", true, nullptr},
        {&ExitBut, "ExitBut", ":/pictures/quit.png", true, &MainWindow::ExitButClick},
    };
    int y = 6;
    for (const ButtonSetup& setup : buttons) {
        auto* button = new widgets::ExplorerButton(Panel2);
        button->setObjectName(QLatin1String(setup.name));
        button->setPicture(QPixmap(QLatin1String(setup.picture)));
        button->setGeometry(4, y, 66, 68);
        button->setEnabled(setup.enabled);
        if (setup.click) {
            connect(button, &QToolButton::clicked, this, setup.click);
        }
        *setup.button = button;
        y += 74;
    }
}

void MainWindow::buildList()
{
    makeBevel(this, "Bevel1", QRect(80, 6, 178, 441));
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setValidator(new widgets::Cp1252Validator(false, txtSearch));
    txtSearch->setGeometry(86, 12, 158, 21);
    lstList = new widgets::ContactListBox(this);
    lstList->setObjectName(QStringLiteral("lstList"));
    lblSearchCount = new QLabel(this);
    lblSearchCount->setObjectName(QStringLiteral("lblSearchCount"));
    lblSearchCount->setGeometry(86, 425, 158, 16);
    fitListToSearch(false);
    connect(lstList, &widgets::ContactListBox::entryChosen, this, &MainWindow::lstListClick);

    m_search = new ListSearch(*lstList, *txtSearch, *lblSearchCount, this);
    connect(m_search, &ListSearch::searchingChanged, this, &MainWindow::fitListToSearch);
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    connect(find, &QShortcut::activated, this, [this] {
        txtSearch->setFocus(Qt::ShortcutFocusReason);
        txtSearch->selectAll();
    });
}

void MainWindow::fitListToSearch(bool searching)
{
    constexpr int top = 37;
    const int bottom = searching ? lblSearchCount->geometry().top() - 2 : 441;
    lstList->setGeometry(86, top, 158, bottom - top);
}

void MainWindow::buildRings()
{
    const int heights[] = {60, 222, 384};
    int shape = 1;
    int image = 2;
    for (int y : heights) {
        for (int x : {247, 291}) {
            auto* hole = new RingHole(this);
            hole->setObjectName(QStringLiteral("Shape%1").arg(shape++));
            hole->setGeometry(x, y, 9, 9);
        }
        auto* ring = new QLabel(this);
        ring->setObjectName(QStringLiteral("Image%1").arg(image++));
        ring->setPixmap(QPixmap(QStringLiteral(":/pictures/ring.png")).scaled(46, 12));
        ring->setGeometry(249, y - 2, 46, 12);
    }
}

QLabel* MainWindow::makeLabel(const char* name, QWidget* buddy, QRect geometry, Qt::Alignment alignment)
{
    auto* label = new QLabel(this);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    // The field takes the label's text as its accessible name.
    label->setBuddy(buddy);
    return label;
}

QLineEdit* MainWindow::makeEdit(const char* name, int maxLength, QRect geometry, bool upperCase)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    edit->setValidator(new widgets::Cp1252Validator(upperCase, edit));
    edit->setGeometry(geometry);
    return edit;
}

void MainWindow::buildDetails()
{
    makeBevel(this, "Bevel2", QRect(286, 6, 340, 441));

    constexpr int left = 296;
    constexpr int right = 618;
    constexpr int fieldHeight = 21;
    const Qt::Alignment above = Qt::AlignLeft | Qt::AlignBottom;
    auto labelAbove = [&](const char* name, QWidget* field) {
        const QRect g = field->geometry();
        makeLabel(name, field, QRect(g.x(), g.y() - 15, g.width(), 14), above);
    };

    txtLastName = makeEdit("txtLastName", 30, QRect(left, 26, 158, fieldHeight));
    labelAbove("lblName", txtLastName);
    txtFirstName = makeEdit("txtFirstName", 30, QRect(460, 26, right - 460, fieldHeight));
    labelAbove("lblFirst", txtFirstName);
    txtOrganisation = makeEdit("txtOrganisation", 50, QRect(left, 64, right - left, fieldHeight));
    labelAbove("lblOrganisation", txtOrganisation);
    txtAddress1 = makeEdit("txtAddress1", 60, QRect(left, 102, right - left, fieldHeight));
    labelAbove("lblAddress", txtAddress1);
    txtCity = makeEdit("txtCity", 30, QRect(left, 140, 210, fieldHeight));
    labelAbove("lblCity", txtCity);
    txtZip = makeEdit("txtZip", 12, QRect(512, 140, right - 512, fieldHeight), true);
    labelAbove("lblZip", txtZip);
    txtState = makeEdit("txtState", 30, QRect(left, 178, 158, fieldHeight));
    labelAbove("lblState", txtState);
    txtCountry = makeEdit("txtCountry", 30, QRect(460, 178, right - 460, fieldHeight));
    labelAbove("lblCountry", txtCountry);

    // The rows below have their labels at the left, right-aligned against the field.
    constexpr int fieldLeft = 396;
    const Qt::Alignment beside = Qt::AlignRight | Qt::AlignVCenter;
    auto labelBeside = [&](const char* name, QWidget* field) {
        const QRect g = field->geometry();
        makeLabel(name, field, QRect(left - 6, g.y(), fieldLeft - left + 2, fieldHeight), beside);
    };

    struct PhoneRow {
        QLineEdit** field;
        const char* fieldName;
        const char* labelName;
        const char* dialName;
    };
    const PhoneRow phones[] = {
        {&txtPhone1, "txtPhone1", "lblPhone1", "cmdDial1"},
        {&txtPhone2, "txtPhone2", "lblPhone2", "cmdDial2"},
        {&txtPhone3, "txtPhone3", "lblFax", "cmdDial3"},
        {&txtCell, "txtCell", "lblCell", "cmdDial4"},
    };
    int y = 206;
    for (std::size_t i = 0; i < std::size(phones); ++i) {
        const PhoneRow& row = phones[i];
        *row.field = makeEdit(row.fieldName, 30, QRect(fieldLeft, y, right - fieldLeft - 24, fieldHeight));
        labelBeside(row.labelName, *row.field);
        // A dial button is enabled while its field holds anything, blanks included.
        auto* dial = new QToolButton(this);
        dial->setObjectName(QLatin1String(row.dialName));
        dial->setIcon(QIcon(QStringLiteral(":/pictures/dial.png")));
        dial->setAutoRaise(true);
        dial->setFocusPolicy(Qt::NoFocus);
        dial->setEnabled(false);
        dial->setGeometry(right - 21, y, 21, fieldHeight);
        QLineEdit* field = *row.field;
        connect(field, &QLineEdit::textChanged, dial,
                [dial](const QString& text) { dial->setEnabled(!text.isEmpty()); });
        connect(dial, &QToolButton::clicked, this, [this, field] { openDialer(field); });
        cmdDial[i] = dial;
        y += 24;
    }

    txtEmail = makeEdit("txtEmail", 40, QRect(fieldLeft, 302, right - fieldLeft, fieldHeight));
    labelBeside("lblEmail", txtEmail);

    cboFilter = new widgets::SortedComboBox(this);
    cboFilter->setObjectName(QStringLiteral("cboFilter"));
    cboFilter->lineEdit()->setMaxLength(15);
    cboFilter->lineEdit()->setValidator(new widgets::Cp1252Validator(false, cboFilter));
    cboFilter->setGeometry(fieldLeft, 326, 150, fieldHeight + 1);
    labelBeside("lblFilter", cboFilter);

    txtComment = new widgets::MemoEdit(this);
    txtComment->setObjectName(QStringLiteral("txtComment"));
    txtComment->setMaxLength(200);
    txtComment->setGeometry(fieldLeft, 350, right - fieldLeft, 60);
    makeLabel("lblComment", txtComment, QRect(left - 6, 350, fieldLeft - left + 2, fieldHeight), beside);

    txtBirth = new widgets::MaskEdit(this);
    txtBirth->setObjectName(QStringLiteral("txtBirth"));
    txtBirth->setGeometry(fieldLeft, 416, 74, fieldHeight);
    labelBeside("lblBirth", txtBirth);
}

void MainWindow::setTabOrder()
{
    // The list, the fields with each phone's dial button after its field, the
    // names of the birthday notice, the toolbar; the search comes round
    // before the list. Tab reaches the dial and toolbar buttons; a click
    // leaves the focus where it was.
    for (QToolButton* dial : cmdDial) {
        dial->setFocusPolicy(Qt::TabFocus);
    }
    QWidget* notice = m_birthdays->textLabel();
    QWidget* order[] = {lstList,    txtLastName, txtFirstName, txtOrganisation, txtAddress1, txtCity,
                        txtZip,     txtState,    txtCountry,   txtPhone1,       cmdDial[0],  txtPhone2,
                        cmdDial[1], txtPhone3,   cmdDial[2],   txtCell,         cmdDial[3],  txtEmail,
                        cboFilter,  txtComment,  txtBirth,     notice,          NewBut,      SaveBut,
                        TrashBut,   PrintBut,    ConfigBut,    ExitBut,         txtSearch};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget::setTabOrder(order[i], order[i + 1]);
    }
}

void MainWindow::ReadZvmReg()
{
    settings::DefaultUserRegistryComponent& registry = *RegAppDefaultUserConfig1;
    registry.setActive(true);
    auto readInteger = [&registry](const QString& name, int& setting) {
        if (registry.ValueExists(name)) {
            setting = registry.ReadInteger(name);
        }
    };
    auto readString = [&registry](const QString& name, QString& setting) {
        if (registry.ValueExists(name)) {
            setting = registry.ReadString(name);
        }
    };
    if (registry.ValueExists(QStringLiteral("ScreenPos"))) {
        m_settings.ScreenPos = registry.ReadBool(QStringLiteral("ScreenPos"));
    }
    readInteger(QStringLiteral("Language"), m_settings.Language);
    readInteger(QStringLiteral("ScreenPosX"), m_settings.ScreenPosX);
    readInteger(QStringLiteral("ScreenPosY"), m_settings.ScreenPosY);
    readString(QStringLiteral("DefCity"), m_settings.DefCity);
    readString(QStringLiteral("DefState"), m_settings.DefState);
    readString(QStringLiteral("DefCountry"), m_settings.DefCountry);
    if (registry.ValueExists(QStringLiteral("BirthdayNotice"))) {
        m_settings.BirthdayNotice = registry.ReadBool(QStringLiteral("BirthdayNotice"));
    }
    registry.setActive(false);

    // Where it was left, kept on the screens there are now; otherwise centred on the screen.
    if (m_settings.ScreenPos) {
        widgets::restoreWindowPosition(*this, {m_settings.ScreenPosX, m_settings.ScreenPosY});
    } else {
        widgets::centreWindow(*this, nullptr);
    }
}

void MainWindow::LoadFilter()
{
    m_filterLines = readFilterLines(kFilterFileName);
}

void MainWindow::ChooseLanguage(int language)
{
    // The program's language is this window's: every window follows it.
    m_translations.setLanguage(language);
    retranslateUi();
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
    }
    QWidget::changeEvent(event);
}

void MainWindow::retranslateUi()
{
    const int selected = cboFilter->selectedChoice();
    cboFilter->clearChoices();

    for (const ControlText& text : mainControlTexts()) {
        QWidget* control = findChild<QWidget*>(QLatin1String(text.control));
        if (auto* label = qobject_cast<QLabel*>(control)) {
            label->setText(translated(text));
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            button->setText(translated(text));
        }
    }
    const MainMessageTexts messages = mainMessages();
    // A dial button is named after its field's label: "Dial Home Phone".
    const QLineEdit* phones[] = {txtPhone1, txtPhone2, txtPhone3, txtCell};
    for (std::size_t i = 0; i < cmdDial.size(); ++i) {
        cmdDial[i]->setToolTip(messages.dialHint);
        cmdDial[i]->setAccessibleName(messages.dialName.arg(labelOf(phones[i])->text()));
    }
    lstList->setAccessibleName(messages.listName);
    // The status's text field is spoken as the status, like the box around it.
    cboFilter->lineEdit()->setAccessibleName(labelOf(cboFilter)->text());
    MsgNameRequired = messages.MsgNameRequired;
    MsgWrongFormat = messages.MsgWrongFormat;
    MsgDeletePrefix = messages.MsgDeletePrefix;
    m_search->retranslate(m_translations.french());
    m_birthdays->retranslateUi();

    // The status words are the file's, in the language the window speaks.
    for (const std::string& line : m_filterLines) {
        if (line.empty()) {
            continue;
        }
        const auto [french, english] = splitFilterLine(line);
        cboFilter->addChoice(fromCp1252(m_translations.french() ? french : english));
    }
    if (selected >= 0) {
        cboFilter->selectChoice(selected);
    }
}

QLabel* MainWindow::labelOf(const QWidget* field) const
{
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label->buddy() == field) {
            return label;
        }
    }
    return nullptr;
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first showing opens the book before the window reaches the screen.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void MainWindow::FormShow()
{
    clearList();
    std::optional<BookPreload::Prepared> prepared;
    if (m_preload && !m_preload->taken()) {
        try {
            prepared = m_preload->take();
        } catch (const std::bad_alloc&) {
            // Opened again below, where running out of memory is reported.
        }
    }
    if (prepared) {
        m_presortedHead = prepared->opened.loaded.index.head();
        m_presorted = std::move(prepared->listOrder);
        m_book.OpenFile(std::move(prepared->opened));
        m_presorted = {};
        m_presortedHead = nullptr;
    } else {
        m_book.OpenFile(kContactFileName);
    }
    if (m_book.accessRefused()) {
        ExitZvm97();
        return;
    }
    showBirthdays();
}

void MainWindow::showBirthdays()
{
    if (m_settings.BirthdayNotice && m_book.fileOpen()) {
        m_birthdays->showFor(m_book.index(), locale::dateOrderOf(QLocale()));
    } else {
        m_birthdays->clear();
    }
}

void MainWindow::chooseContact(const std::string& key, std::int32_t recNo)
{
    const book::IndexNode* found = m_book.index().FindNode(key);
    for (const book::IndexNode* node = found; node && node->Key() == key; node = node->Next) {
        if (node->RecNo == recNo) {
            found = node;
            break;
        }
    }
    if (!found) {
        return;
    }
    m_search->reveal(*found);
    m_book.SetPosListe(*found);
    m_book.FillTextBox();
}

void MainWindow::CloseAll()
{
    m_book.CloseAll();
}

void MainWindow::ExitZvm97()
{
    if (m_ended) {
        return;
    }
    m_ended = true;
    WriteScreenPos();
    CloseAll();
    emit exitRequested();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!m_ended) {
        m_ended = true;
        WriteScreenPos();
        CloseAll();
    }
    event->accept();
}

void MainWindow::ExitButClick()
{
    ExitZvm97();
}

void MainWindow::PrintButClick()
{
    if (m_frmPrint) {
        m_frmPrint->exec();
    }
}

void MainWindow::NewButClick()
{
    m_book.setDefaults(
        {toCp1252(m_settings.DefCity), toCp1252(m_settings.DefState), toCp1252(m_settings.DefCountry)});
    m_book.NewButClick();
}

void MainWindow::SaveButClick()
{
    m_book.SaveButClick();
    m_search->contactsChanged();
}

void MainWindow::TrashButClick()
{
    m_book.TrashButClick();
}

void MainWindow::lstListClick()
{
    m_book.FillTextBox();
}

// ---- quick dialer ----

void MainWindow::setTelephony(telephony::Telephony& telephony)
{
    m_dialer = std::make_unique<dialer::Dialer>(this, telephony);
}

void MainWindow::openDialer(const QLineEdit* phone)
{
    if (!m_dialer) {
        return;
    }
    // The phone lines come from the settings store, whose errors are shown
    // here: an exception must not unwind through the toolkit's event delivery.
    try {
        m_dialer->open(phone->text());
    } catch (...) {
        widgets::Application::handleException();
    }
}

// ---- book::MainView ----

QLineEdit* MainWindow::lineEditFor(Field field) const
{
    switch (field) {
    case Field::LastName:
        return txtLastName;
    case Field::FirstName:
        return txtFirstName;
    case Field::Organisation:
        return txtOrganisation;
    case Field::Address1:
        return txtAddress1;
    case Field::City:
        return txtCity;
    case Field::Zip:
        return txtZip;
    case Field::State:
        return txtState;
    case Field::Country:
        return txtCountry;
    case Field::Phone1:
        return txtPhone1;
    case Field::Phone2:
        return txtPhone2;
    case Field::Phone3:
        return txtPhone3;
    case Field::Cell:
        return txtCell;
    case Field::Email:
        return txtEmail;
    default:
        return nullptr;
    }
}

std::string MainWindow::fieldText(Field field) const
{
    switch (field) {
    case Field::Comment:
        return toCp1252(txtComment->text());
    case Field::Birth:
        return toCp1252(txtBirth->maskedText());
    case Field::Filter:
        return toCp1252(cboFilter->text());
    default:
        if (const QLineEdit* edit = lineEditFor(field)) {
            return toCp1252(edit->text());
        }
        return {};
    }
}

void MainWindow::setFieldText(Field field, std::string_view text)
{
    const QString shown = fromCp1252(text);
    switch (field) {
    case Field::Comment:
        txtComment->setText(shown);
        break;
    case Field::Birth:
        txtBirth->setMaskedText(shown);
        break;
    case Field::Filter:
        cboFilter->setText(shown);
        break;
    default:
        if (QLineEdit* edit = lineEditFor(field)) {
            edit->setText(shown);
        }
        break;
    }
}

void MainWindow::setButtonEnabled(book::ToolButton button, bool enabled)
{
    switch (button) {
    case book::ToolButton::New:
        NewBut->setEnabled(enabled);
        break;
    case book::ToolButton::Save:
        SaveBut->setEnabled(enabled);
        break;
    case book::ToolButton::Trash:
        TrashBut->setEnabled(enabled);
        break;
    case book::ToolButton::Print:
        PrintBut->setEnabled(enabled);
        break;
    }
}

void MainWindow::focusLastName()
{
    txtLastName->setFocus();
}

void MainWindow::focusList()
{
    lstList->setFocus();
}

void MainWindow::showContacts(const book::ContactIndex& index)
{
    if (!m_presorted.empty() && m_presorted.size() == index.size() && m_presortedHead == index.head()) {
        m_search->showNodes(std::move(m_presorted), true);
        return;
    }
    const auto nodes = index.nodes();
    m_search->showNodes(std::vector<const book::IndexNode*>(nodes.begin(), nodes.end()), false);
}

void MainWindow::addListEntry(const book::IndexNode& node)
{
    m_search->add(node);
}

void MainWindow::removeListEntry(const book::IndexNode& node)
{
    m_search->remove(node);
}

void MainWindow::clearList()
{
    m_search->clear();
}

int MainWindow::listCount() const
{
    return lstList->count();
}

const book::IndexNode* MainWindow::listEntry(int position) const
{
    return lstList->nodeAt(position);
}

int MainWindow::listPosition(const book::IndexNode& node) const
{
    return lstList->rowOf(node);
}

const book::IndexNode* MainWindow::selectedListEntry() const
{
    return m_search->shown();
}

void MainWindow::selectListEntry(const book::IndexNode* node)
{
    m_search->select(node);
}

void MainWindow::setListEnabled(bool enabled)
{
    lstList->setEnabled(enabled);
}

void MainWindow::showNotice(book::Notice notice, const std::string& path)
{
    switch (notice) {
    case book::Notice::NameRequired:
        m_messages.information(this, MsgNameRequired);
        return;
    case book::Notice::WrongFormat:
        m_messages.information(this, MsgWrongFormat);
        return;
    case book::Notice::NameReserved:
        m_messages.information(this, noticeText(notice, {}));
        return;
    default:
        m_messages.error(this, noticeText(notice, QString::fromLocal8Bit(path.c_str())));
        return;
    }
}

bool MainWindow::confirmDelete(std::string_view entryText)
{
    return m_messages.confirm(this,
                              MsgDeletePrefix + QLatin1Char('"') + fromCp1252(entryText) + QLatin1Char('"'));
}

void MainWindow::showIoError(const book::IoError& error)
{
    m_messages.error(this, locale::ioErrorText(error));
}

// ---- settings ----

void MainWindow::WriteScreenPos()
{
    try {
        RegAppDefaultUserConfig1->setActive(true);
        RegAppDefaultUserConfig1->WriteValues(
            {{QStringLiteral("ScreenPosX"), pos().x()}, {QStringLiteral("ScreenPosY"), pos().y()}});
        RegAppDefaultUserConfig1->setActive(false);
    } catch (const settings::RegistryError& error) {
        showRegistryError(error);
    } catch (...) {
        widgets::Application::handleException();
    }
}

void MainWindow::showRegistryError(const settings::RegistryError& error)
{
    m_messages.error(this, settings::registryErrorText(error));
}

void MainWindow::setOptionsDialog(options::OptionsDialog& dialog)
{
    m_frmOptions = &dialog;
    connect(ConfigBut, &QToolButton::clicked, this, &MainWindow::ConfigButClick, Qt::UniqueConnection);
}

void MainWindow::setPasswordDialog(options::PasswordDialog& dialog)
{
    m_book.setAccessCheck(options::accessCheck(m_settings, dialog));
}

void MainWindow::ConfigButClick()
{
    if (!m_frmOptions) {
        return;
    }
    const int language = m_settings.Language;
    const bool birthdayNotice = m_settings.BirthdayNotice;
    m_frmOptions->exec();
    // Whatever closed the dialog, the header record goes to the file: the
    // password or the protection may have changed. A book that is not open
    // has no file to take it.
    if (m_book.fileOpen()) {
        m_book.WriteFirstRecord();
    }
    if (m_settings.Language != language) {
        ChooseLanguage(m_settings.Language);
    }
    if (m_settings.BirthdayNotice != birthdayNotice) {
        showBirthdays();
    }
}

} // namespace app
