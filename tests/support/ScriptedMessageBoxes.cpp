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
    m_shown.push_back({Kind::Information, text});
}

bool ScriptedMessageBoxes::confirm(QWidget*, const QString& text)
{
    m_shown.push_back({Kind::Confirm, text});
    if (m_answers.empty()) {
        return true;
    }
    const bool answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

void ScriptedMessageBoxes::error(QWidget*, const QString& text)
{
    m_shown.push_back({Kind::Error, text});
}

} // namespace widgets
