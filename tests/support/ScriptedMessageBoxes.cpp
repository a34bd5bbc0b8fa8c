/*
 * Records each message box in the order shown. confirm and allowRisk take their answers from one
 * shared queue, whichever of them asks, while information and error record without consuming an
 * answer.
 */
#include "ScriptedMessageBoxes.h"

namespace widgets {

QStringList ScriptedMessageBoxes::texts() const
{
    QStringList out;
    for (const Shown& s : m_shown) {
        out << s.text;
    }
    return out;
}

void ScriptedMessageBoxes::information(QWidget*, const QString& text)
{
    m_shown.push_back({Kind::Information, text, {}});
}

bool ScriptedMessageBoxes::answer(bool byDefault)
{
    // An empty script falls back to the caller's default: true for confirm, false for allowRisk.
    if (m_answers.empty()) {
        return byDefault;
    }
    // Answers are used first in, first out.
    const bool answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

bool ScriptedMessageBoxes::confirm(QWidget*, const QString& text)
{
    m_shown.push_back({Kind::Confirm, text, {}});
    return answer(true);
}

bool ScriptedMessageBoxes::allowRisk(QWidget*, const QString& text, const QString& allow,
                                     const QString& refuse)
{
    m_shown.push_back({Kind::Risk, text, {allow, refuse}});
    return answer(false);
}

void ScriptedMessageBoxes::error(QWidget*, const QString& text)
{
    m_shown.push_back({Kind::Error, text, {}});
}

} // namespace widgets
