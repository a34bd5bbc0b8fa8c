#pragma once

#include "book/MainView.h"

#include <map>
#include <string>
#include <string_view>

namespace book {

// The main view of a program without a window: the detail fields are kept so
// that commands can read back what they wrote, one entry can be selected, and
// there are no buttons, no focus and no list to show. What the book has to tell
// the user is left to the program.
class WindowlessView : public MainView {
public:
    std::string fieldText(Field field) const override
    {
        const auto it = m_fields.find(field);
        return it == m_fields.end() ? std::string() : it->second;
    }
    void setFieldText(Field field, std::string_view text) override { m_fields[field] = std::string(text); }
    void setButtonEnabled(ToolButton, bool) override {}
    void focusLastName() override {}
    void focusList() override {}
    void showContacts(const ContactIndex&) override {}
    void addListEntry(const IndexNode&) override {}
    void removeListEntry(const IndexNode&) override {}
    void clearList() override {}
    int listCount() const override { return 0; }
    const IndexNode* listEntry(int) const override { return nullptr; }
    int listPosition(const IndexNode&) const override { return -1; }
    const IndexNode* selectedListEntry() const override { return m_selected; }
    void selectListEntry(const IndexNode* node) override { m_selected = node; }
    void setListEnabled(bool) override {}

private:
    std::map<Field, std::string> m_fields;
    const IndexNode* m_selected = nullptr;
};

} // namespace book
