#pragma once

#include <QString>

class QWidget;

namespace widgets {

// The program's message boxes. Windows hand every box to this one service, so
// that tests can answer them in advance instead of a person.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;

    // A plain box with one OK button.
    virtual void information(QWidget* parent, const QString& text) = 0;
    // A question with OK and Cancel; true only for OK.
    virtual bool confirm(QWidget* parent, const QString& text) = 0;
    // An error box with one OK button.
    virtual void error(QWidget* parent, const QString& text) = 0;
    // A question whose yes is a risk taken knowingly (trusting a certificate
    // the system does not): two buttons named by what they do, the refusal
    // the default and Escape's. True only for `allow`.
    virtual bool allowRisk(QWidget* parent, const QString& text, const QString& allow,
                           const QString& refuse) = 0;
};

// Real modal boxes, titled with the application's display name.
class QtMessageBoxes : public MessageBoxes {
public:
    void information(QWidget* parent, const QString& text) override;
    bool confirm(QWidget* parent, const QString& text) override;
    void error(QWidget* parent, const QString& text) override;
    bool allowRisk(QWidget* parent, const QString& text, const QString& allow,
                   const QString& refuse) override;
};

} // namespace widgets
