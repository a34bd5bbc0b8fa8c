#pragma once

#include "book/MainView.h"

#include <ostream>
#include <string>

namespace zvmexchange {

// The book's window for a program without one: nothing to show but what the
// book has to tell, which goes to the error stream, a line each, after the
// program's name.
class ConsoleView : public book::MainView {
public:
    explicit ConsoleView(std::ostream& err) : m_err(err) {}

    // How many lines were told so far.
    int told() const { return m_told; }

    std::string fieldText(book::Field) const override { return {}; }
    void setFieldText(book::Field, std::string_view) override {}
    void setButtonEnabled(book::ToolButton, bool) override {}
    void focusLastName() override {}
    void focusList() override {}
    void showContacts(const book::ContactIndex&) override {}
    void addListEntry(const book::IndexNode&) override {}
    void removeListEntry(const book::IndexNode&) override {}
    void clearList() override {}
    int listCount() const override { return 0; }
    const book::IndexNode* listEntry(int) const override { return nullptr; }
    int listPosition(const book::IndexNode&) const override { return -1; }
    const book::IndexNode* selectedListEntry() const override { return nullptr; }
    void selectListEntry(const book::IndexNode*) override {}
    void setListEnabled(bool) override {}
    void showNotice(book::Notice notice, const std::string& path) override;
    bool confirmDelete(std::string_view) override { return false; }
    void showIoError(const book::IoError& error) override;

    // A line of the program's own.
    void tell(const std::string& text);

private:
    std::ostream& m_err;
    int m_told = 0;
};

// What the command line says of a failed file operation. A contact file
// locked by another program is most likely open in the address book.
std::string errorText(const book::IoError& error);
std::string noticeText(book::Notice notice, const std::string& path);

} // namespace zvmexchange
