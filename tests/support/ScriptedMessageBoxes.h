#pragma once

#include "widgets/MessageBoxes.h"

#include <QList>
#include <QString>

#include <deque>

namespace widgets {

// The test seam for message boxes: records every box shown and answers
// confirmations and risky questions from one script (once it runs out, OK to
// a confirmation and the default refusal to a risky question).
class ScriptedMessageBoxes : public MessageBoxes {
public:
    enum class Kind { Information, Confirm, Error, Risk };
    struct Shown {
        Kind kind;
        QString text;
        QStringList buttons; // a risky question's: the one that allows, then the one that refuses
    };

    void setNextAnswer(bool ok) { m_answers.push_back(ok); }
    const QList<Shown>& shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); }

    void information(QWidget* parent, const QString& text) override;
    bool confirm(QWidget* parent, const QString& text) override;
    void error(QWidget* parent, const QString& text) override;
    bool allowRisk(QWidget* parent, const QString& text, const QString& allow,
                   const QString& refuse) override;

private:
    bool answer(bool byDefault);

    QList<Shown> m_shown;
    std::deque<bool> m_answers;
};

} // namespace widgets
