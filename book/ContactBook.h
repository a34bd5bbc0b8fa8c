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
#include <unordered_map>
#include <utility>
#include <vector>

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
    // Starts adding many contacts at once, as an import does; see Batch.
    class Batch;
    Batch AddContacts();
    // The same batch, for a program that also changes and removes contacts by
    // their record number, as a sync with a server does.
    Batch ChangeContacts();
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
    friend class Batch;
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

// Whether Save takes a contact of this last name: not one that is empty once
// trimmed, nor the deleted-slot mark.
bool isStorableLastName(std::string_view lastName);

// Many contacts added to the book at once:
//
//     ContactBook::Batch batch = book.AddContacts(); // refused when the book is not writable
//     for (each contact) { if (batch.add(record) == ContactBook::Batch::Added::Failed) { break; } }
//     const std::size_t stored = batch.finish().stored;
//
// Each contact goes where Save puts a new one, the lowest deleted slot, else
// the end of the file, and only its sixteen fields are stored, as Save
// stores them. But none is forced to the disk on its own: finish() forces
// them all at once, and only then puts them into the index in one merge and
// shows the new list once. A write that fails is reported as Save reports
// it and stops the batch; what was written before it is kept. A disk that
// cannot confirm the contacts makes the book read-only, as after Save.
//
// The same batch also rewrites and deletes contacts given by their record
// number (replace(), remove()); those are forced to the disk with the rest at
// finish(). The index and the list follow each at once. The contact shown
// stays shown, with its new fields when it was rewritten; when it was deleted
// the entry before it is shown, as after Delete. A contact being typed into a
// new entry is left alone.
//
// A batch dropped unfinished finishes, so the file, the index and the list
// stay in step whatever ends it.
class ContactBook::Batch {
public:
    enum class Added {
        Stored,
        Refused, // the last name is empty once trimmed, or the deleted-slot mark: nothing was written
        Failed,  // nothing more can be added: the book refused the batch, or a write failed
    };
    struct Result {
        std::size_t stored = 0;   // contacts written to the file, and so in the index and the list
        std::size_t replaced = 0; // contacts rewritten
        std::size_t removed = 0;  // contacts deleted
        IoStatus error;           // the failure that stopped the batch, or that left it unsafe
    };

    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // False when the book was not writable (reported when the batch began).
    bool accepted() const { return m_accepted; }
    // `storedAt`, when given, receives the record number the contact went to.
    Added add(const ContactRecord& record, std::int32_t* storedAt = nullptr);
    // Writes the sixteen fields of `record` over the live contact of record
    // `recNo`. Refused when there is none, or for a name Save refuses.
    Added replace(std::int32_t recNo, const ContactRecord& record);
    // Deletes the live contact of record `recNo`, as Delete does; its slot
    // takes the next contact added. Refused when there is none.
    Added remove(std::int32_t recNo);
    // The live contact of record `recNo`, or null. Contacts this batch adds,
    // or rewrites under another name, join the index when it finishes.
    const IndexNode* contact(std::int32_t recNo);
    // Forces what was written to the disk, then updates the index and the
    // list. Once only; later calls give the same result.
    Result finish();
    // Contacts added so far.
    std::size_t written() const { return m_stored; }
    const IoStatus& error() const { return m_result.error; }

private:
    friend class ContactBook;
    explicit Batch(ContactBook& book);
    // Forces the contacts written to the disk, writing them once more when a
    // first sync fails; the sync's error when the disk could not confirm them.
    IoStatus syncWritten();
    void showChanges();
    // False when the batch takes no more changes.
    bool open() const { return m_accepted && !m_stopped && !m_finished; }
    // Writes `record` into slot `recNo` for the sync at finish(); false, the
    // batch stopped, when it did not reach the file.
    bool writeLater(std::int32_t recNo, const ContactRecord& record);
    IndexNode* liveNode(std::int32_t recNo);
    // Takes `node` out of the list and the index, keeping track of the entry shown.
    void unlist(IndexNode* node);

    ContactBook& m_book;
    ContactIndex::Insertion m_insertion;
    // Records rewritten or deleted, written again should the sync fail.
    std::vector<std::pair<std::int32_t, RecordBytes>> m_rewritten;
    // The live contacts by record number, made at the first replace or remove.
    std::unordered_map<std::int32_t, IndexNode*> m_byRecord;
    bool m_indexedByRecord = false;
    // What the entry shown became: null when it was not touched.
    const IndexNode* m_shownMoved = nullptr;
    bool m_shownChanged = false;
    int m_shownRemovedAt = -1; // its list position when it was deleted
    bool m_accepted = false;
    bool m_stopped = false;
    bool m_finished = false;
    std::size_t m_stored = 0; // contacts added
    Result m_result;
};

} // namespace book
