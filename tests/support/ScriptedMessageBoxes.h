#pragma once

#include "widgets/MessageBoxes.h"

#include <QList>
#include <QString>

#include <deque>

namespace widgets {

// The test seam for message boxes: records every box shown and answers
// confirmations from a script (OK once the script runs out).
class ScriptedMessageBoxes : public MessageBoxes {
public:
    enum class Kind { Information, Confirm, Error };
    struct Shown {
        Kind kind;
        QString text;
    };

    void setNextAnswer(bool ok) { m_answers.push_back(ok); }
    const QList<Shown>& shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); }

    void information(QWidget* parent, const QString& text) override;
    bool confirm(QWidget* parent, const QString& text) override;
    void error(QWidget* parent, const QString& text) override;

private:
    QList<Shown> m_shown;
    std::deque<bool> m_answers;
};

} // namespace widgets
