#pragma once

#include "print/PrintEngine.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QWidget;

namespace book {
class ContactBook;
}
namespace printer {
class Printer;
} // namespace printer

namespace widgets {
class MessageBoxes;
class PictureBox;
} // namespace widgets

namespace print {

// The print dialog: the choice of layout ("Wallet Book" or "Page List"), the
// printer setup, printing the whole book after a confirmation, and its
// preview, drawn by the same code for the layout chosen. Created
// once and shown modally over the main window as often as wanted; the layout
// chosen and the printer setup hold for the rest of the run.
class PrintDialog : public QDialog {
    Q_OBJECT
public:
    PrintDialog(const book::ContactBook& book, printer::Printer& printer, widgets::MessageBoxes& messages,
                QWidget* mainWindow = nullptr);

    // The texts in the installed language.
    void retranslateUi();
    void FormShow();

    void btnPrintClick();
    // The print preview of the layout chosen, from which the user may print
    // as with Print.
    void btnPreviewClick();
    void btnPrintConfigClick();
    void btnCancelClick();

    // The confirmation question in the current language.
    const QString& confirmText() const { return strConfirm; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override; // a new language: the texts again

private:
    void buildButtons();
    QWidget* buildTabSheet();
    QWidget* buildCardDiagram();
    void fitSize();
    int selectedLayout() const;
    // Prints the whole book in `layout`; raises what the printer raises.
    void printLayout(int layout);
    // Runs `print`, showing a printer's error in the dialog's language.
    // False when it failed.
    bool reportingErrors(const std::function<void()>& print);

    const book::ContactBook& m_book;
    printer::Printer& m_printer;
    widgets::MessageBoxes& m_messages;
    PrintEngine m_engine;
    QString strConfirm;
    QString m_printedToFile;
    QString m_previewTitle;

    QPushButton* btnCancel = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnPreview = nullptr;
    QPushButton* btnPrintConfig = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QLabel* lblSelect = nullptr;
    QListWidget* lstPrint = nullptr;
    QLabel* lblDesc = nullptr;
    widgets::PictureBox* m_cardDiagram = nullptr;
};

} // namespace print
