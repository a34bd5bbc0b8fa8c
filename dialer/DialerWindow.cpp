/*
 * The quick dialer window: a number field, a status line, and call, hangup and cancel buttons that
 * drive a telephony line through the injected Telephony. Construction builds the controls, fills
 * the call parameters and opens a line; destruction closes the line. A call goes out with
 * lineMakeCall. The service's LINE_REPLY and LINE_CALLSTATE messages come to LineCallback, which
 * updates the status and the buttons, and the idle state releases the call. Each showing after the
 * first opens the lines again while no call is under way.
 */
#include "dialer/DialerWindow.h"

#include "dialer/CallTexts.h"
#include "locale/CodePage.h"
#include "widgets/Cp1252Validator.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>
#include <string>

// The picture lives in this library's resources, which a static library must
// register itself.
static void initDialerPictures()
{
    Q_INIT_RESOURCE(dialer);
}

namespace dialer {

using namespace telephony;

namespace {

// The field's limit in characters; btnCallClick also cuts the 8-bit number to this many bytes.
constexpr int kNumberLength = 30;

} // namespace

// The dialer is centred vertically on the main window, with its left edge a third of its width,
// plus 10, left of the main window's centre. For a main window at left 100 and top 50, 800 by 600,
// and a dialer of 300 by 200, the position is left 100+400-100-10 = 390 and top 50+300-100 = 250.
QPoint dialerPosition(const QRect& mainWindow, const QSize& dialer)
{
    const int top = mainWindow.top() + mainWindow.height() / 2 - dialer.height() / 2;
    const int left = mainWindow.left() + mainWindow.width() / 2 - dialer.width() / 3 - 10;
    return {left, top};
}

// The flags make a tool window that stays on top with a title bar only and no system buttons.
DialerWindow::DialerWindow(Telephony& telephony, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_telephony(telephony)
{
    // The resources are registered before buildControls loads the picture from them.
    initDialerPictures();
    setObjectName(QStringLiteral("frmTAPICall"));
    buildControls();
    // FormCreate runs after buildControls because it sets texts on the controls and may write the
    // status line.
    FormCreate();
}

DialerWindow::~DialerWindow()
{
    // The line is closed in the destructor, so every way the window goes ends its line
    // registration.
    FormDestroy();
}

void DialerWindow::buildControls()
{
    lblNumber = new QLabel(this);
    lblNumber->setObjectName(QStringLiteral("lblNumber"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The picture at the screen's density, double-size where it is double.
    Image1->setPixmap(QIcon(QStringLiteral(":/dialer/handset.png")).pixmap(32, 32));
    Image1->setFixedSize(32, 32);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setAttribute(Qt::WA_TranslucentBackground);
    // A long status is cut at the window's edge rather than widening it.
    lblStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // One text line plus 4 pixels of height, so status changes never move the buttons.
    lblStatus->setFixedHeight(lblStatus->fontMetrics().height() + 4);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(kNumberLength);
    Edit1->setValidator(new widgets::Cp1252Validator(false, Edit1));
    // The field is at least 24 digit widths wide.
    Edit1->setMinimumWidth(Edit1->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 24);
    lblNumber->setBuddy(Edit1);

    auto makeButton = [this](const char* name, void (DialerWindow::*click)()) {
        auto* button = new QPushButton(this);
        button->setObjectName(QLatin1String(name));
        connect(button, &QPushButton::clicked, this, click);
        return button;
    };
    btnCall = makeButton("btnCall", &DialerWindow::btnCallClick);
    btnDropCall = makeButton("btnDropCall", &DialerWindow::btnDropCallClick);
    // Hangup stays disabled until a call has been placed.
    btnDropCall->setEnabled(false);
    Button1 = makeButton("Button1", &DialerWindow::Button1Click);

    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    // The picture spans the label row and the field row.
    grid->addWidget(Image1, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(lblNumber, 0, 1);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(lblStatus, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCall);
    buttons->addWidget(btnDropCall);
    buttons->addWidget(Button1);
    grid->addLayout(buttons, 3, 0, 1, 2);

    // Tab order: field, call, hangup, cancel.
    QWidget::setTabOrder(Edit1, btnCall);
    QWidget::setTabOrder(btnCall, btnDropCall);
    QWidget::setTabOrder(btnDropCall, Button1);
}

void DialerWindow::retranslateUi()
{
    setWindowTitle(tr("Zembrin Quick Dialer"));
    lblNumber->setText(tr("Number to call"));
    btnCall->setText(tr("C&all"));
    btnDropCall->setText(tr("&Hangup"));
    Button1->setText(tr("&Cancel"));
}

void DialerWindow::changeEvent(QEvent* event)
{
    // Installing another translator sends LanguageChange, and the captions follow it.
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
    }
    QWidget::changeEvent(event);
}

void DialerWindow::setNumber(const QString& number)
{
    Edit1->setText(number);
}

void DialerWindow::FormCreate()
{
    // Zeroing first leaves every unused field at zero; dwTotalSize tells the service how big the
    // record is.
    CallParams = LINECALLPARAMS{};
    CallParams.dwTotalSize = sizeof(LINECALLPARAMS);
    CallParams.dwBearerMode = LINEBEARERMODE_VOICE;
    CallParams.dwMediaMode = LINEMEDIAMODE_INTERACTIVEVOICE;
    retranslateUi();
    openLineConnection();
}

void DialerWindow::openLineConnection()
{
    std::uint32_t devices = 0;
    // The registration ends before the window goes (closeLineConnection), and
    // with it the messages to the window.
    auto callback = [this](std::uint32_t hDevice, std::uint32_t dwMessage, std::uint32_t dwCallbackInstance,
                           std::uint32_t dwParam1, std::uint32_t dwParam2, std::uint32_t dwParam3) {
        LineCallback(hDevice, dwMessage, dwCallbackInstance, dwParam1, dwParam2, dwParam3);
    };
    // A negative result means failure. A zero LineAppHandle or LineHandle serves as "none"
    // throughout the class.
    if (m_telephony.lineInitialize(&LineAppHandle, QCoreApplication::instance(), callback, nullptr,
                                   &devices) < 0) {
        LineAppHandle = 0;
    } else if (devices == 0) {
        m_telephony.lineShutdown(LineAppHandle);
        LineAppHandle = 0;
    } else {
        std::uint32_t version = 0;
        LINEEXTENSIONID extension{};
        // The negotiated version for device 0 is the one lineOpen is given.
        if (m_telephony.lineNegotiateAPIVersion(LineAppHandle, 0, 0x00010000, 0x10000000, &version,
                                                &extension) < 0) {
            m_telephony.lineShutdown(LineAppHandle);
            LineAppHandle = 0;
        } else if (m_telephony.lineOpen(LineAppHandle, LINEMAPPER, &LineHandle, version, 0, 0,
                                        LINECALLPRIVILEGE_NONE, 0, &CallParams) < 0) {
            m_telephony.lineShutdown(LineAppHandle);
            LineAppHandle = 0;
            LineHandle = 0;
        }
    }
    // A zero LineHandle means no line is open. Success leaves the status line as it was.
    if (LineHandle == 0) {
        lblStatus->setText(QLatin1String(status::NoLine));
    }
}

void DialerWindow::closeLineConnection()
{
    // The line is closed before the registration is shut down. Zeroing both handles makes a second
    // call do nothing.
    if (LineHandle != 0) {
        m_telephony.lineClose(LineHandle);
    }
    if (LineAppHandle != 0) {
        m_telephony.lineShutdown(LineAppHandle);
    }
    LineHandle = 0;
    LineAppHandle = 0;
}

void DialerWindow::readLinesAgain()
{
    closeLineConnection();
    // Until a line opens; also when the settings cannot be read.
    lblStatus->setText(QLatin1String(status::NoLine));
    openLineConnection();
    if (LineHandle != 0) {
        lblStatus->clear();
    }
}

void DialerWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only a showing of the program's own, not the window system's restoring.
    if (!event->spontaneous()) {
        FormShow();
    }
}

void DialerWindow::FormShow()
{
    if (const QWidget* main = parentWidget()) {
        // Both the placement and the size use frame geometry, so the title bar counts.
        move(dialerPosition(main->frameGeometry(), frameGeometry().size()));
    }
    retranslateUi();
    // Each later opening reads the lines again, so that a line set up or
    // changed meanwhile is the one used; a call that goes on keeps its line.
    const bool reopened = m_opened;
    m_opened = true;
    // The first showing only sets m_opened, because the constructor has just opened the line.
    if (reopened && CallHandle == 0) {
        readLinesAgain();
    }
}

void DialerWindow::closeEvent(QCloseEvent* event)
{
    // FormClose: closing destroys the window, and with it the line connection.
    setAttribute(Qt::WA_DeleteOnClose);
    event->accept();
}

void DialerWindow::FormDestroy()
{
    closeLineConnection();
}

void DialerWindow::btnCallClick()
{
    // An empty field places no call and keeps the last status.
    if (Edit1->text().isEmpty()) {
        return;
    }
    lblStatus->clear();
    // The number as typed, in the service's 8-bit text; a longer one is cut.
    // Control characters (a NUL from an imported card) are dropped, as the
    // field does not show them and the first NUL would end the number.
    std::string typed = locale::toCp1252(Edit1->text());
    std::erase_if(typed, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    // A number of 35 bytes, for example, goes out as its first 30.
    typed.resize(std::min<std::size_t>(typed.size(), kNumberLength));
    // The extra byte stays zero, so the number always ends with a NUL.
    char number[kNumberLength + 1] = {};
    std::memcpy(number, typed.data(), typed.size());

    // On success CallHandle names the new call. The buttons then swap, allowing only hangup until
    // the call reaches idle.
    if (m_telephony.lineMakeCall(LineHandle, &CallHandle, number, 0, &CallParams) < 0) {
        lblStatus->setText(QLatin1String(status::Refused));
        return;
    }
    btnCall->setEnabled(false);
    btnDropCall->setEnabled(true);
}

void DialerWindow::btnDropCallClick()
{
    // The buttons stay; the call's idle state resets them.
    if (m_telephony.lineDrop(CallHandle, nullptr, 0) < 0) {
        lblStatus->setText(QLatin1String(status::Refused));
    }
}

void DialerWindow::Button1Click()
{
    // Cancel only hides the window; it and its line remain, and the next open shows it again.
    hide();
}

void DialerWindow::LineCallback(std::uint32_t hDevice, std::uint32_t dwMessage,
                                std::uint32_t /*dwCallbackInstance*/, std::uint32_t dwParam1,
                                std::uint32_t dwParam2, std::uint32_t /*dwParam3*/)
{
    switch (dwMessage) {
    case LINE_REPLY: {
        // LINE_REPLY answers an asynchronous request; a negative result in dwParam2 is a failure.
        const auto result = static_cast<std::int32_t>(dwParam2);
        lblStatus->setText(QLatin1String(result < 0 ? status::ReplyError : status::ReplyOk));
        break;
    }
    case LINE_CALLSTATE:
        // Here hDevice is the call, dwParam1 its new state and dwParam2 the mode detail.
        callStateChanged(hDevice, dwParam1, dwParam2);
        break;
    default:
        break;
    }
}

void DialerWindow::callStateChanged(HCALL hCall, std::uint32_t state, std::uint32_t mode)
{
    switch (state) {
    case LINECALLSTATE_IDLE:
        // Idle releases the call. CallHandle is cleared only when the idle call is this window's
        // own, and the buttons go back to call-only.
        if (hCall != 0) {
            m_telephony.lineDeallocateCall(hCall);
            if (hCall == CallHandle) {
                CallHandle = 0;
            }
            lblStatus->setText(QLatin1String(status::Idle));
            btnCall->setEnabled(true);
            btnDropCall->setEnabled(false);
        }
        break;
    case LINECALLSTATE_DIALING:
        lblStatus->setText(QLatin1String(status::Dialing));
        break;
    case LINECALLSTATE_BUSY:
        lblStatus->setText(QLatin1String(status::Busy));
        break;
    case LINECALLSTATE_CONNECTED:
        if (hCall != 0) {
            lblStatus->setText(connectedText(hCall));
        }
        break;
    case LINECALLSTATE_PROCEEDING:
        lblStatus->setText(QLatin1String(status::Proceeding));
        break;
    case LINECALLSTATE_DISCONNECTED: {
        QString text = QLatin1String(status::Disconnected);
        if (mode == LINEDISCONNECTMODE_NORMAL) {
            text += QLatin1String(status::ModeNormal);
        } else if (mode == LINEDISCONNECTMODE_BUSY) {
            text += QLatin1String(status::ModeBusy);
        }
        lblStatus->setText(text);
        // The far end has gone: drop our side so the call reaches idle.
        btnDropCallClick();
        break;
    }
    default:
        break;
    }
}

QString DialerWindow::connectedText(HCALL hCall)
{
    QString text = QLatin1String(status::Connected);
    // The call-information record, filled by the service, its texts after it.
    alignas(LINECALLINFO) unsigned char callInfo[1024];
    const auto size = static_cast<std::uint32_t>(sizeof callInfo);
    // dwTotalSize is the record's first field and is written into the raw buffer.
    std::memcpy(callInfo, &size, sizeof size); // dwTotalSize
    // On any failure the text stays "Connected: " with nothing after it.
    if (m_telephony.lineGetCallInfo(hCall, reinterpret_cast<LINECALLINFO*>(callInfo)) != 0) {
        return text;
    }
    LINECALLINFO info;
    // The fixed part is copied out so its fields can be read without aliasing the byte buffer.
    std::memcpy(&info, callInfo, sizeof info);
    // The name must start inside the buffer. strnlen stops at the buffer's end, so a name without
    // a NUL is never read past it.
    if (info.dwAppNameSize > 0 && info.dwAppNameOffset < size) {
        const char* name = reinterpret_cast<const char*>(callInfo) + info.dwAppNameOffset;
        text += locale::fromCp1252(std::string_view(name, ::strnlen(name, size - info.dwAppNameOffset)));
    }
    return text;
}

} // namespace dialer
