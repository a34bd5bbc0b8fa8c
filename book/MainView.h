#pragma once

#include "book/ContactRecord.h"
#include "book/IoError.h"

#include <string>
#include <string_view>
#include <vector>

namespace book {

enum class ToolButton { Save, Trash, Print };

// What the editing logic needs of the main window. Every text crossing this
// interface is Windows-1252, the contact file's own code page; the window
// converts for display.
class MainView {
public:
    virtual ~MainView() = default;

    // The detail field showing `field` (FirstName through Filter). The date
    // field's text always has its eight mask positions, blanks as spaces.
    virtual std::string fieldText(Field field) const = 0;
    virtual void setFieldText(Field field, std::string_view text) = 0;

    virtual void setButtonEnabled(ToolButton button, bool enabled) = 0;
    virtual void focusLastName() = 0;
    virtual void focusList() = 0;

    // The sorted contact list. Positions count from the top, 0-based.
    virtual int addListEntry(std::string_view text) = 0; // returns the entry's position
    virtual void addListEntries(const std::vector<std::string>& texts) = 0;
    virtual void deleteListEntry(int position) = 0;
    virtual void clearList() = 0;
    virtual int listCount() const = 0;
    virtual std::string listEntry(int position) const = 0;
    // The first entry, from the top, whose text equals `text` exactly, or -1.
    virtual int findListEntry(std::string_view text) const = 0;
    virtual int selectedListEntry() const = 0; // -1 when none
    // Selects without running the list's click handler.
    virtual void selectListEntry(int position) = 0;
    virtual void setListEnabled(bool enabled) = 0;

    // A plain message box with one OK button.
    virtual void showMessage(std::string_view text) = 0;
    // A question with OK and Cancel; true for OK.
    virtual bool confirm(std::string_view text) = 0;
    virtual void showIoError(const IoError& error) = 0;
};

} // namespace book
