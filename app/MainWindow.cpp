#include "app/MainWindow.h"

#include "app/BinderRings.h"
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
#include "widgets/DesignFont.h"
#include "widgets/Desktop.h"
#include "widgets/ExplorerButton.h"
#include "widgets/MaskEdit.h"
#include "widgets/MemoEdit.h"
#include "widgets/MessageBoxes.h"
#include "widgets/ReadableColours.h"
#include "widgets/SortedComboBox.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QShortcut>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <new>
#include <optional>
#include <utility>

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

// The window's design, in pixels at the design font: the toolbar's buttons,
// the two pages' margins and the gap the binder rings cross.
constexpr QSize kToolButton(66, 68);
constexpr int kToolInset = 4;
constexpr int kToolTop = 6;
constexpr int kToolSpacing = 6;
constexpr int kPageMargin = 6;
constexpr int kBinderGap = 28;
// The list's page: the search field and the list, clear of the ring holes at its right.
constexpr QMargins kListPage(6, 6, 14, 6);
constexpr int kListWidth = 158;
// The details' page: the fields with their labels above, indented, then the
// fields with their labels beside; the notice of birthdays at its foot
// reaches closer to the page's edge than the fields.
constexpr QMargins kDetailsPage(4, 5, 3, 2);
constexpr int kFieldsIndent = 6;
constexpr int kNoticeOverhang = 5;
constexpr int kLabelColumn = 102;
constexpr int kColumnGap = 6;
constexpr int kRowGap = 2;
constexpr int kDialWidth = 21;
constexpr int kStatusWidth = 150;
constexpr int kBirthWidth = 74;
// The notice has room for two lines of this many average characters at least.
constexpr int kNoticeCharacters = 24;
constexpr int kMemoLines = 4;

QFrame* makeBevel(QWidget* parent, const char* name)
{
    auto* bevel = new QFrame(parent);
    bevel->setObjectName(QLatin1String(name));
    bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bevel->setLineWidth(2);
    return bevel;
}

// `margins` measured from the frame's outer edge, for a layout inside its frame.
QMargins insideFrame(const QFrame& frame, QMargins margins)
{
    const int width = frame.frameWidth();
    return margins - QMargins(width, width, width, width);
}

// A label over its field, in a column of a row of the details.
QVBoxLayout* labelOver(QLabel* label, QWidget* field)
{
    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    column->addWidget(label);
    column->addWidget(field);
    return column;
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
    widgets::followApplicationFont(*this);

    buildToolbar();
    QFrame* listPage = buildList();
    QFrame* detailsPage = buildDetails();
    auto* pages = new QHBoxLayout;
    pages->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    pages->setSpacing(kBinderGap);
    pages->addWidget(listPage);
    pages->addWidget(detailsPage, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel2);
    layout->addLayout(pages);
    // A fixed border, as large as the texts in the window's font and language need.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    new BinderRings(*this, *listPage, *detailsPage);

    connect(m_birthdays, &BirthdayNotice::contactChosen, this, &MainWindow::chooseContact);
    connect(m_birthdays, &BirthdayNotice::dayChanged, this, &MainWindow::showBirthdays);
    setTabOrder();

    RegAppDefaultUserConfig1 = new ::settings::DefaultUserRegistryComponent(this);
    RegAppDefaultUserConfig1->setObjectName(QStringLiteral("RegAppDefaultUserConfig1"));
    ::settings::useProgramKey(*RegAppDefaultUserConfig1);

    // FormCreate: the buttons start disabled (the book's flags start false),
    // then the settings, the status list and the texts. A registry error is
    // shown and the window is still made, with the settings read before it.
    bool read = false;
    try {
        ReadZvmReg();
        read = true;
    } catch (const settings::RegistryError& error) {
        showRegistryError(error);
    } catch (...) {
        widgets::Application::handleException();
    }
    LoadFilter();
    ChooseLanguage(m_settings.Language);
    // Placed once the texts in its language give the window its size.
    if (read) {
        placeWindow();
    }
    m_exchange = new ExchangeActions(*this, m_messages); // the contact list's menu and dropped vCard files
}

MainWindow::~MainWindow() = default;

void MainWindow::buildToolbar()
{
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* column = new QVBoxLayout(Panel2);
    column->setContentsMargins(insideFrame(*Panel2, QMargins(kToolInset, kToolTop, kToolInset, kToolTop)));
    column->setSpacing(kToolSpacing);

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
    for (const ButtonSetup& setup : buttons) {
        auto* button = new widgets::ExplorerButton(Panel2);
        button->setObjectName(QLatin1String(setup.name));
        button->setPicture(QLatin1String(setup.picture));
        // Every button as wide as the widest caption needs.
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        button->setMinimumSize(kToolButton);
        button->setEnabled(setup.enabled);
        if (setup.click) {
            connect(button, &QToolButton::clicked, this, setup.click);
        }
        column->addWidget(button);
        *setup.button = button;
    }
    column->addStretch();
}

QFrame* MainWindow::buildList()
{
    QFrame* page = makeBevel(this, "Bevel1");
    txtSearch = new QLineEdit(page);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setValidator(new widgets::Cp1252Validator(false, txtSearch));
    txtSearch->setMinimumWidth(kListWidth);
    lstList = new widgets::ContactListBox(page);
    lstList->setObjectName(QStringLiteral("lstList"));
    // As wide as the search field, as tall as the page.
    lstList->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    lstList->setMinimumWidth(kListWidth);
    lblSearchCount = new QLabel(page);
    lblSearchCount->setObjectName(QStringLiteral("lblSearchCount"));
    lblSearchCount->setContentsMargins(0, 2, 0, 1);
    connect(lstList, &widgets::ContactListBox::entryChosen, this, &MainWindow::lstListClick);

    m_listLayout = new QVBoxLayout(page);
    m_listLayout->setContentsMargins(insideFrame(*page, kListPage));
    m_listLayout->setSpacing(0);
    m_listLayout->addWidget(txtSearch);
    m_listLayout->addSpacing(3);
    m_listLayout->addWidget(lstList);
    m_listLayout->addWidget(lblSearchCount);

    m_search = new ListSearch(*lstList, *txtSearch, *lblSearchCount, this);
    connect(m_search, &ListSearch::searchingChanged, this, &MainWindow::fitListToSearch);
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    connect(find, &QShortcut::activated, this, [this] {
        txtSearch->setFocus(Qt::ShortcutFocusReason);
        txtSearch->selectAll();
    });
    return page;
}

void MainWindow::fitListToSearch(bool searching)
{
    // The list makes room for the count line at once, before the search
    // shows its first result, so that the result is scrolled into the room left.
    lblSearchCount->setVisible(searching);
    m_listLayout->activate();
}

QLabel* MainWindow::makeLabel(QWidget* parent, const char* name, QWidget* buddy, Qt::Alignment alignment)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(alignment);
    // The field takes the label's text as its accessible name.
    label->setBuddy(buddy);
    return label;
}

QLineEdit* MainWindow::makeEdit(QWidget* parent, const char* name, int maxLength, bool upperCase)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    edit->setValidator(new widgets::Cp1252Validator(upperCase, edit));
    return edit;
}

QFrame* MainWindow::buildDetails()
{
    QFrame* page = makeBevel(this, "Bevel2");
    auto* details = new QVBoxLayout(page);
    details->setContentsMargins(insideFrame(*page, kDetailsPage));
    details->setSpacing(kRowGap);

    // The rows of fields with their labels above, in columns of the widths
    // given (in proportion, each at least that wide).
    const Qt::Alignment above = Qt::AlignLeft | Qt::AlignBottom;
    auto fieldAbove = [&](QLineEdit*& field, const char* name, int maxLength, const char* labelName,
                          bool upperCase = false) {
        field = makeEdit(page, name, maxLength, upperCase);
        return labelOver(makeLabel(page, labelName, field, above), field);
    };
    auto row = [&](std::initializer_list<std::pair<QVBoxLayout*, int>> columns) {
        auto* line = new QHBoxLayout;
        line->setContentsMargins(kFieldsIndent, 0, kNoticeOverhang, 0);
        line->setSpacing(kColumnGap);
        for (const auto& [column, width] : columns) {
            // The columns share the row in proportion to their widths here,
            // whatever the fields' own wishes; their labels may widen them.
            QWidget* field = column->itemAt(1)->widget();
            field->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            field->setMinimumWidth(width);
            line->addLayout(column, width);
        }
        details->addLayout(line);
    };
    constexpr int half = 158;
    constexpr int whole = 2 * half + kColumnGap;
    row({{fieldAbove(txtLastName, "txtLastName", 30, "lblName"), half},
         {fieldAbove(txtFirstName, "txtFirstName", 30, "lblFirst"), half}});
    row({{fieldAbove(txtOrganisation, "txtOrganisation", 50, "lblOrganisation"), whole}});
    row({{fieldAbove(txtAddress1, "txtAddress1", 60, "lblAddress"), whole}});
    row({{fieldAbove(txtCity, "txtCity", 30, "lblCity"), 210},
         {fieldAbove(txtZip, "txtZip", 12, "lblZip", true), whole - 210 - kColumnGap}});
    row({{fieldAbove(txtState, "txtState", 30, "lblState"), half},
         {fieldAbove(txtCountry, "txtCountry", 30, "lblCountry"), half}});
    details->addSpacing(7 - kRowGap); // a spacer takes the place of the row gap

    // The rows below have their labels at the left, right-aligned against the field.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(kRowGap);
    grid->setColumnMinimumWidth(0, kLabelColumn);
    grid->setColumnStretch(1, 1);
    details->addLayout(grid);
    const Qt::Alignment beside = Qt::AlignRight | Qt::AlignVCenter;
    auto addRow = [&](const char* labelName, QWidget* field, QLayoutItem* fieldRow) {
        const int at = grid->rowCount();
        grid->addWidget(makeLabel(page, labelName, field, beside), at, 0);
        grid->addItem(fieldRow, at, 1);
    };
    // A row of the field and what follows it, clear of the notice's overhang.
    auto fieldRow = [](QWidget* field, int stretch = 1) {
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 0, kNoticeOverhang, 0);
        line->setSpacing(3);
        line->addWidget(field, stretch);
        return line;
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
    for (std::size_t i = 0; i < std::size(phones); ++i) {
        const PhoneRow& phone = phones[i];
        QLineEdit* field = *phone.field = makeEdit(page, phone.fieldName, 30);
        // A dial button is enabled while its field holds anything, blanks included.
        auto* dial = new QToolButton(page);
        dial->setObjectName(QLatin1String(phone.dialName));
        dial->setIcon(QIcon(QStringLiteral(":/pictures/dial.png")));
        dial->setAutoRaise(true);
        dial->setFocusPolicy(Qt::NoFocus);
        dial->setEnabled(false);
        // As high as its field.
        dial->setFixedWidth(kDialWidth);
        dial->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
        connect(field, &QLineEdit::textChanged, dial,
                [dial](const QString& text) { dial->setEnabled(!text.isEmpty()); });
        connect(dial, &QToolButton::clicked, this, [this, field] { openDialer(field); });
        cmdDial[i] = dial;
        QHBoxLayout* line = fieldRow(field);
        line->addWidget(dial);
        addRow(phone.labelName, field, line);
    }

    txtEmail = makeEdit(page, "txtEmail", 40);
    addRow("lblEmail", txtEmail, fieldRow(txtEmail));

    cboFilter = new widgets::SortedComboBox(page);
    cboFilter->setObjectName(QStringLiteral("cboFilter"));
    cboFilter->lineEdit()->setMaxLength(15);
    cboFilter->lineEdit()->setValidator(new widgets::Cp1252Validator(false, cboFilter));
    cboFilter->setMinimumWidth(kStatusWidth);
    cboFilter->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QHBoxLayout* statusRow = fieldRow(cboFilter, 0);
    statusRow->addStretch(1);
    addRow("lblFilter", cboFilter, statusRow);

    txtComment = new widgets::MemoEdit(page);
    txtComment->setObjectName(QStringLiteral("txtComment"));
    txtComment->setMaxLength(200);
    txtComment->setFixedHeight(memoHeight());
    // As wide as the fields above it.
    txtComment->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    {
        const int at = grid->rowCount();
        // Level with the memo's first line.
        QLabel* label = makeLabel(page, "lblComment", txtComment, Qt::AlignRight | Qt::AlignTop);
        const int firstLine = txtComment->frameWidth() + int(txtComment->document()->documentMargin());
        label->setContentsMargins(0, firstLine, 0, 0);
        grid->addWidget(label, at, 0);
        grid->addItem(fieldRow(txtComment), at, 1);
    }

    txtBirth = new widgets::MaskEdit(page);
    txtBirth->setObjectName(QStringLiteral("txtBirth"));
    txtBirth->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Its width, not a minimum: the notice beside it takes the room left.
    txtBirth->setFixedWidth(std::max(kBirthWidth, txtBirth->sizeHint().width()));
    // The notice of near yearly dates, beside the date field; its room is
    // kept while it is hidden, so that the window keeps its size.
    m_birthdays = new BirthdayNotice(page);
    // It takes the row's room beside the date field, and wraps its names in it.
    QSizePolicy notice(QSizePolicy::Ignored, QSizePolicy::Fixed);
    notice.setRetainSizeWhenHidden(true);
    m_birthdays->setSizePolicy(notice);
    m_birthdays->setFixedHeight(noticeHeight());
    m_birthdays->setMinimumWidth(noticeWidth());
    // Its names are links, drawn on the notice's own background.
    widgets::keepReadable(*m_birthdays, QPalette::Link);
    auto* birthRow = new QHBoxLayout;
    birthRow->setSpacing(4);
    birthRow->addWidget(txtBirth, 0, Qt::AlignVCenter);
    birthRow->addWidget(m_birthdays, 1);
    addRow("lblBirth", txtBirth, birthRow);
    details->addStretch(1);
    return page;
}

int MainWindow::memoHeight() const
{
    // Four lines of the window's font within the memo's margins.
    return kMemoLines * fontMetrics().lineSpacing() + 2 * int(txtComment->document()->documentMargin());
}

int MainWindow::noticeWidth() const
{
    return kNoticeCharacters * fontMetrics().averageCharWidth();
}

int MainWindow::noticeHeight() const
{
    // Two lines of names with the notice's frame around them.
    return 2 * fontMetrics().lineSpacing() + 7;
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
}

void MainWindow::placeWindow()
{
    layout()->activate();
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
    } else if (event->type() == QEvent::FontChange && txtComment) {
        txtComment->setFixedHeight(memoHeight());
        m_birthdays->setFixedHeight(noticeHeight());
        m_birthdays->setMinimumWidth(noticeWidth());
        txtBirth->setFixedWidth(std::max(kBirthWidth, txtBirth->sizeHint().width()));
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
    // The window takes the size its new texts need at once: the pages tell it
    // what they need, then it takes it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    layout()->activate();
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
    m_bookOpened = true;
    // Handed over while the book was opening (its password asked): offered
    // once the window is on the screen.
    if (!m_filesToOpen.isEmpty()) {
        QTimer::singleShot(0, this, &MainWindow::offerFilesToOpen);
    }
}

void MainWindow::openFiles(const QStringList& files)
{
    if (isMinimized()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    raise();
    activateWindow();
    m_filesToOpen += files;
    if (m_bookOpened) {
        offerFilesToOpen();
    }
}

void MainWindow::offerFilesToOpen()
{
    if (!m_filesToOpen.isEmpty()) {
        m_exchange->offerImport(std::exchange(m_filesToOpen, {}));
    }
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
