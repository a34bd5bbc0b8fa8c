#pragma once

#include "book/BookOpening.h"
#include "book/ContactFile.h"
#include "book/ContactIndex.h"
#include "book/MainView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace book {

// Mirrors of the enabled state of the New, Save, Delete and Print buttons;
// the commands test these, never the buttons.
struct ButtonFlags {
    bool NewEnabled = true;
    bool SaveEnabled = false;
    bool TrashEnabled = false;
    bool PrintEnabled = false;
};

// What a new contact's city, state and country start with (Windows-1252).
struct NewContactDefaults {
    std::string DefCity;
    std::string DefState;
    std::string DefCountry;
};

// Decides, from the header record, whether the book may be shown.
using AccessCheck = std::function<bool(const ContactRecord& header)>;

// The address book behind the main window: the open contact file, the contact
// index, the header record and the editing commands. It keeps the file, the
// index and the window's list in step, and never lets the list or the index
// claim a change the file does not hold.
//
// The book is writable only while its file is open and known whole. A book
// that could not be opened or read in full, or whose disk failed to take a
// change for sure, is read-only: it can be browsed, and New, Save and Delete
// are disabled.
class ContactBook {
public:
    explicit ContactBook(MainView& view, FileSystem& fs = FileSystem::real());

    void setDefaults(NewContactDefaults defaults) { m_defaults = std::move(defaults); }
    // The file system the next OpenFile reaches the file through.
    void setFileSystem(FileSystem& fs) { m_fs = &fs; }
    // Run on the header record before any contact is shown; false stops the opening.
    void setAccessCheck(AccessCheck check) { m_accessCheck = std::move(check); }

    // Opens the contact file or creates it, loads it into the list and the
    // index, and shows the first contact. True when the file is open.
    bool OpenFile(const std::string& path);
    // The same, with the file already opened and read by openBook.
    bool OpenFile(OpenedBook opened);
    // Writes the in-memory header record as record 0; failures are reported.
    bool WriteFirstRecord();
    // Closes the file and empties the list, the index and every detail field.
    void CloseAll();

    void FillTextBox();
    void SetPosListe(const IndexNode& node);

    void NewButClick();
    void SaveButClick();
    void TrashButClick();

    ContactRecord StoreInData() const;
    bool AddItem();
    bool ModifyItem();
    bool RemoveItem(bool Write);

    const ButtonFlags& flags() const { return m_flags; }
    bool adding() const { return m_adding; }
    bool fileOpen() const { return m_fileOpen; }
    bool writable() const { return m_writable; }
    // The access check refused the book when it was opened.
    bool accessRefused() const { return m_accessRefused; }
    ContactRecord& header() { return m_header; }
    const ContactIndex& index() const { return m_index; }
    ContactIndex& index() { return m_index; }
    std::int32_t recordCount() const { return m_recordCount; }
    const std::string& path() const { return m_path; }

private:
    void setNew(bool enabled);
    void setSave(bool enabled);
    void setTrash(bool enabled);
    void setPrint(bool enabled);
    void clearDetailFields();
    void closeFile();
    // Stops every change: the book can still be browsed.
    void makeReadOnly();
    // Reports a write that did not reach the file; false when it did.
    bool failedWrite(const WriteResult& result);
    // Reports a write that is in the file but not known to be safe on the disk.
    void reportUnsafe(const WriteResult& result);
    // The slot the next contact goes into: the lowest deleted one, else the end.
    std::int32_t nextFreeSlot() const;
    IndexNode* selectedNode() const;

    MainView& m_view;
    FileSystem* m_fs;
    std::unique_ptr<ContactFile> m_file;
    std::string m_path;
    ContactIndex m_index;
    ContactRecord m_header;
    ButtonFlags m_flags;
    NewContactDefaults m_defaults;
    AccessCheck m_accessCheck;
    // Deleted slots, known from the load on: the file is locked, nobody else writes it.
    std::set<std::int32_t> m_deletedSlots;
    std::int32_t m_recordCount = 0;
    bool m_adding = false;
    bool m_fileOpen = false;
    bool m_writable = false;
    bool m_accessRefused = false;
};

} // namespace book
