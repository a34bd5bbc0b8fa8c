#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace widgets {
class Desktop;
} // namespace widgets

namespace about {

class UrlLabel;

// The maker's web address the About window shows and opens.
inline constexpr const char* kWebAddress = "https://www.example.com/zembrin-velmarindo/";

// The About window: the logo, the version, the credits, a notice and the
// maker's web address. It centres itself on the main window each time it is
// shown; only its caption follows the language.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    AboutDialog(widgets::Desktop& desktop, QWidget& mainWindow);

    void FormShow();
    // The caption in the installed language.
    void retranslateUi();
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override; // a new language: the caption again

private:
    QWidget& m_mainWindow;

    QLabel* Label1 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Image1 = nullptr;
    QFrame* Bevel1 = nullptr;
    UrlLabel* UrlLabel1 = nullptr;
};

} // namespace about
