#pragma once

#include "book/ContactFile.h"
#include "book/ContactIndex.h"
#include "book/ContactLoader.h"
#include "book/MainView.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace book {

// Mirrors of the enabled state of the Save, Delete and Print buttons; the
// commands test these, never the buttons.
struct ButtonFlags {
    bool SaveEnabled = false;
    bool TrashEnabled = false;
    bool PrintEnabled = false;
};

// The main window's message texts in the current language (Windows-1252).
struct MainMessages {
    std::string MsgNameRequired;
    std::string MsgWrongFormat;
    std::string MsgDeletePrefix;
};

// What a new contact's city, state and country start with.
struct NewContactDefaults {
    std::string DefCity;
    std::string DefState;
    std::string DefCountry;
};

// The address book behind the main window: the open contact file, the contact
// index, the header record and the editing commands. It keeps the file, the
// index and the window's list in step, and never lets the list or the index
// claim a change the file does not hold.
class ContactBook {
public:
    explicit ContactBook(MainView& view, std::unique_ptr<ContactFile> file = nullptr);

    void setMessages(MainMessages messages) { m_messages = std::move(messages); }
    const MainMessages& messages() const { return m_messages; }
    void setDefaults(NewContactDefaults defaults) { m_defaults = std::move(defaults); }
    // Run on the header record before any contact is read; false ends the load.
    void setAccessCheck(AccessCheck check) { m_accessCheck = std::move(check); }

    // Opens the contact file or creates it, loads it into the list and the
    // index, and shows the first contact. True when the file is open.
    bool OpenFile(const std::string& path);
    bool FileExistsZvm(const std::string& path);
    // Writes the in-memory header record as record 0; failures are reported.
    bool WriteFirstRecord();
    // Closes the file and empties the list and every detail field.
    void CloseAll();

    void FillTextBox();
    void SetPosListe(std::string_view text);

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
    // The access check refused the book when it was opened.
    bool accessRefused() const { return m_accessRefused; }
    ContactRecord& header() { return m_header; }
    const ContactIndex& index() const { return m_index; }
    std::int32_t recordCount() const { return m_recordCount; }

private:
    void setSave(bool enabled);
    void setTrash(bool enabled);
    void setPrint(bool enabled);
    void clearDetailFields();
    void loadInto(LoadedBook& loaded);
    // The slot the next contact goes into: the lowest deleted one, else the end.
    std::int32_t nextFreeSlot() const;

    MainView& m_view;
    std::unique_ptr<ContactFile> m_file;
    ContactIndex m_index;
    ContactRecord m_header;
    ButtonFlags m_flags;
    MainMessages m_messages;
    NewContactDefaults m_defaults;
    AccessCheck m_accessCheck;
    // Deleted slots, known from the load on: the file is locked, nobody else writes it.
    std::set<std::int32_t> m_deletedSlots;
    std::int32_t m_recordCount = 0;
    bool m_adding = false;
    bool m_fileOpen = false;
    bool m_accessRefused = false;
};

} // namespace book
