#pragma once

#include "book/ContactIndex.h"
#include "book/ContactRecord.h"
#include "book/IoError.h"

#include <string>
#include <string_view>

namespace book {

enum class ToolButton { New, Save, Trash, Print };

// What the book has to tell the user, beside failed file operations; the
// window words it in the user's language.
enum class Notice {
    NameRequired, // Save with a last name that is empty once trimmed
    NameReserved, // Save with the last name that marks a deleted slot
    WrongFormat,  // the contact file is shorter than one record
    TooLarge,     // the contact file holds more records than can be loaded
    OutOfMemory,  // memory ran out while loading the contact file
    NotWritable,  // the book is not open for writing, so nothing can be saved in it
    DiskUnsafe,   // the disk failed to take a change for sure: the book is now read-only
    ChangeUndone, // a change failed part way and could not be undone: the book is now read-only
};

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

    // The contact list: one entry per index node, showing the node's Key, in
    // the window's alphabetical order; entries of equal text keep the
    // index's order. The list refers to the nodes, which outlive their
    // entries: an entry is removed before its node is freed.
    virtual void showContacts(const ContactIndex& index) = 0; // replaces every entry
    virtual void addListEntry(const IndexNode& node) = 0;
    virtual void removeListEntry(const IndexNode& node) = 0;
    virtual void clearList() = 0;
    virtual int listCount() const = 0;
    // Positions count from the top, 0-based.
    virtual const IndexNode* listEntry(int position) const = 0;
    virtual int listPosition(const IndexNode& node) const = 0; // -1 when not listed
    virtual const IndexNode* selectedListEntry() const = 0;    // null when none
    // Selects without running the list's click handler; null selects none.
    virtual void selectListEntry(const IndexNode* node) = 0;
    virtual void setListEnabled(bool enabled) = 0;

    virtual void showNotice(Notice notice, const std::string& path) = 0;
    // Asks whether the contact listed as `entryText` is to be deleted; true for OK.
    virtual bool confirmDelete(std::string_view entryText) = 0;
    virtual void showIoError(const IoError& error) = 0;
};

} // namespace book
