/*
 * Opens a contact book into the window and carries out the editing commands, writing every change
 * to the contact file before the index or the list shows it. OpenFile takes an OpenedBook, resets
 * all state, and only after a full, successful load sets m_writable, which the button setters and
 * WriteFirstRecord test. Each command writes through m_file, lets failedWrite stop it or make the
 * book read-only, then updates m_index and the list, and finally lets reportUnsafe demote a write
 * the disk could not confirm. m_deletedSlots and m_recordCount, shared by AddItem and Batch,
 * decide where a new contact goes. Batch writes without syncing, collects new nodes in an
 * Insertion, and at finish() syncs once, merges them and redraws the list once.
 */
#include "book/ContactBook.h"

#include "book/ShortString.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <new>
#include <unistd.h>

namespace book {

namespace {

// The fourteen plain text fields the window empties, in the window's order.
constexpr std::array<Field, 14> kTextFields = {
    Field::LastName, Field::FirstName, Field::Organisation, Field::Address1, Field::City,
    Field::Zip,      Field::State,     Field::Country,      Field::Phone1,   Field::Phone2,
    Field::Phone3,   Field::Cell,      Field::Email,        Field::Comment,
};

// The order FillTextBox fills the fields in.
constexpr std::array<Field, kContactFieldCount> kShowOrder = {
    Field::LastName, Field::FirstName, Field::Organisation, Field::Address1, Field::City, Field::Zip,
    Field::State,    Field::Country,   Field::Phone1,       Field::Phone2,   Field::Cell, Field::Phone3,
    Field::Email,    Field::Comment,   Field::Birth,        Field::Filter,
};

} // namespace

// The file system is kept as a pointer so setFileSystem can change which one later OpenFile calls
// use.
ContactBook::ContactBook(MainView& view, FileSystem& fs) : m_view(view), m_fs(&fs) {}

void ContactBook::setNew(bool enabled)
{
    // Asking for an enabled button on a read-only book still leaves it disabled; the flag and the
    // button always agree.
    m_flags.NewEnabled = enabled && m_writable;
    m_view.setButtonEnabled(ToolButton::New, m_flags.NewEnabled);
}

void ContactBook::setSave(bool enabled)
{
    m_flags.SaveEnabled = enabled && m_writable;
    m_view.setButtonEnabled(ToolButton::Save, m_flags.SaveEnabled);
}

void ContactBook::setTrash(bool enabled)
{
    m_flags.TrashEnabled = enabled && m_writable;
    m_view.setButtonEnabled(ToolButton::Trash, m_flags.TrashEnabled);
}

void ContactBook::setPrint(bool enabled)
{
    // Print is not gated by m_writable: a read-only book can still be printed.
    m_flags.PrintEnabled = enabled;
    m_view.setButtonEnabled(ToolButton::Print, enabled);
}

void ContactBook::makeReadOnly()
{
    // Adding mode ends too, so a half-typed new entry can no longer be saved.
    m_writable = false;
    m_adding = false;
    setNew(false);
    setSave(false);
    setTrash(false);
}

bool ContactBook::OpenFile(const std::string& path)
{
    return OpenFile(openBook(path, *m_fs));
}

void ContactBook::closeFile()
{
    if (m_file) {
        // m_file stays set after closing; the error is only reported.
        if (auto error = m_file->close()) {
            m_view.showIoError(*error);
        }
    }
}

bool ContactBook::OpenFile(OpenedBook opened)
{
    // Everything from a previous book is dropped first, so any early return leaves no stale index,
    // slots or header behind.
    m_index.clear();
    m_deletedSlots.clear();
    m_recordCount = 0;
    m_header = ContactRecord{};
    m_accessRefused = false;
    m_fileOpen = false;
    m_file = std::move(opened.file);
    m_path = opened.path;
    // The book starts read-only; only the full-success path below makes it writable.
    makeReadOnly();

    if (opened.openError) {
        // The file is someone else's, read-only or not a file at all: report
        // why, and leave it alone.
        m_view.showIoError(*opened.openError);
        return false;
    }

    LoadedBook& loaded = opened.loaded;
    using Outcome = LoadedBook::Outcome;
    switch (loaded.outcome) {
    case Outcome::WrongFormat:
    case Outcome::TooLarge:
    case Outcome::OutOfMemory:
        // Not ours to repair: close it untouched.
        m_view.showNotice(loaded.outcome == Outcome::WrongFormat ? Notice::WrongFormat
                          : loaded.outcome == Outcome::TooLarge  ? Notice::TooLarge
                                                                 : Notice::OutOfMemory,
                          m_path);
        // closeFile is needed before CloseAll because CloseAll only closes when m_fileOpen, which
        // is still false here.
        closeFile();
        CloseAll();
        return false;
    case Outcome::Failed:
    case Outcome::Loaded:
    case Outcome::EmptyFile:
        break;
    }

    // A new empty file has no header to check. When refused, only the header is kept, no contact
    // is loaded, the file stays open and true is returned; accessRefused() tells the caller apart.
    if (loaded.outcome != Outcome::EmptyFile && m_accessCheck && !m_accessCheck(loaded.header)) {
        m_header = loaded.header;
        m_accessRefused = true;
        m_fileOpen = true;
        return true;
    }

    m_header = loaded.header;
    m_index = std::move(loaded.index);
    // The set is ordered, so nextFreeSlot's begin() is the lowest deleted slot.
    m_deletedSlots.insert(loaded.deletedSlots.begin(), loaded.deletedSlots.end());
    m_recordCount = loaded.recordCount;
    // Building the list can run out of memory; the list and index are then emptied together so
    // neither claims contacts the other lacks.
    try {
        m_view.showContacts(m_index);
    } catch (const std::bad_alloc&) {
        m_view.clearList();
        m_index.clear();
        m_view.showNotice(Notice::OutOfMemory, m_path);
        closeFile();
        CloseAll();
        return false;
    }

    // m_fileOpen stays false and the book read-only, yet the partial list remains browsable.
    if (loaded.outcome == Outcome::Failed) {
        // Show what was read, but write nothing into a book only partly known.
        m_view.showIoError(*loaded.error);
        closeFile();
        return false;
    }

    // m_writable must be set before setNew, which ANDs with it.
    m_writable = true;
    setNew(true);
    if (loaded.outcome == Outcome::EmptyFile) {
        m_header = ContactRecord::newHeader();
        // Record 0 is the header, so one record exists once it is written.
        m_recordCount = 1;
        if (!WriteFirstRecord()) {
            makeReadOnly();
            closeFile();
            // Only a file this opening created is deleted; an existing empty file is left in
            // place.
            if (opened.created) {
                // The file made a moment ago holds nothing of the user's, maybe
                // a piece of a header that every later start would refuse:
                // it goes, and the next start makes the book anew.
                ::unlink(m_path.c_str());
            }
            return false;
        }
    }

    if (!m_index.empty()) {
        setPrint(true);
        // Selecting entry 0 before FillTextBox gives it a node to show; FillTextBox also enables
        // Save and Delete.
        m_view.selectListEntry(m_view.listEntry(0));
        m_view.setListEnabled(true);
        m_view.focusList();
        FillTextBox();
    } else {
        m_view.setListEnabled(false);
        m_view.focusLastName();
    }
    m_fileOpen = true;
    return true;
}

bool ContactBook::failedWrite(const WriteResult& result)
{
    // inFile() covers an unsafe write too: the record reached the file, so the caller goes on and
    // reportUnsafe deals with it.
    if (result.inFile()) {
        return false;
    }
    m_view.showIoError(*result.error);
    // Damaged means the file may not hold what the index does, so no more changes are allowed.
    if (result.state == WriteResult::State::Damaged) {
        makeReadOnly();
        m_view.showNotice(Notice::ChangeUndone, m_path);
    }
    return true;
}

void ContactBook::reportUnsafe(const WriteResult& result)
{
    // Only an Unsafe result is handled; the contact stays listed because it is in the file, but
    // the book becomes read-only.
    if (result.state != WriteResult::State::Unsafe) {
        return;
    }
    m_view.showIoError(*result.error);
    makeReadOnly();
    m_view.showNotice(Notice::DiskUnsafe, m_path);
}

bool ContactBook::WriteFirstRecord()
{
    if (!m_writable) {
        m_view.showNotice(Notice::NotWritable, m_path);
        return false;
    }
    const WriteResult result = m_file->writeRecord(0, m_header.encode());
    if (failedWrite(result)) {
        return false;
    }
    // An unsafe header write still counts as success: the header is in the file.
    reportUnsafe(result);
    return true;
}

void ContactBook::clearDetailFields()
{
    for (Field field : kTextFields) {
        m_view.setFieldText(field, "");
    }
    m_view.setFieldText(Field::Birth, kBlankBirth);
    m_view.setFieldText(Field::Filter, "");
}

void ContactBook::CloseAll()
{
    if (m_fileOpen) {
        closeFile();
    }
    m_view.clearList();
    m_index.clear();
    clearDetailFields();
    m_fileOpen = false;
    makeReadOnly();
    setPrint(false);
}

IndexNode* ContactBook::selectedNode() const
{
    // Null when nothing is selected or the entry is not in the index.
    return m_index.find(m_view.selectedListEntry());
}

void ContactBook::FillTextBox()
{
    const IndexNode* node = selectedNode();
    if (!node) {
        return;
    }
    for (Field field : kShowOrder) {
        m_view.setFieldText(field, node->fields[field]);
    }
    // Showing a stored contact ends adding mode; Save and Delete stay off on a read-only book.
    m_adding = false;
    setSave(true);
    setTrash(true);
}

void ContactBook::SetPosListe(const IndexNode& node)
{
    m_view.selectListEntry(&node);
}

void ContactBook::NewButClick()
{
    // The flag, not the button, is tested, so a click or shortcut reaching here on a disabled
    // command does nothing.
    if (!m_flags.NewEnabled) {
        return;
    }
    m_view.setFieldText(Field::LastName, "");
    m_view.setFieldText(Field::FirstName, "");
    m_view.setFieldText(Field::Organisation, "");
    m_view.setFieldText(Field::Address1, "");
    // Only city, state and country have defaults.
    m_view.setFieldText(Field::City, m_defaults.DefCity);
    m_view.setFieldText(Field::Zip, "");
    m_view.setFieldText(Field::State, m_defaults.DefState);
    m_view.setFieldText(Field::Country, m_defaults.DefCountry);
    m_view.setFieldText(Field::Phone1, "");
    m_view.setFieldText(Field::Phone2, "");
    m_view.setFieldText(Field::Phone3, "");
    m_view.setFieldText(Field::Cell, "");
    m_view.setFieldText(Field::Email, "");
    m_view.setFieldText(Field::Comment, "");
    m_view.setFieldText(Field::Birth, kBlankBirth);
    m_view.setFieldText(Field::Filter, "");
    m_view.focusLastName();
    m_adding = true;
    setSave(true);
    // Delete is off while adding: the new contact is not in the file yet.
    setTrash(false);
}

void ContactBook::SaveButClick()
{
    if (!m_flags.SaveEnabled) {
        return;
    }
    // lastName is held in a local string because name is a view into it and must not outlive it.
    const std::string lastName = m_view.fieldText(Field::LastName);
    const std::string_view name = trimmed(lastName);
    if (name.empty()) {
        m_view.showNotice(Notice::NameRequired, m_path);
        return;
    }
    // A name that trims to the deletion mark would make the contact vanish
    // from the book and its slot reusable.
    if (name == kDeletionMark) {
        m_view.showNotice(Notice::NameReserved, m_path);
        return;
    }
    if (m_adding) {
        if (!AddItem()) {
            return;
        }
        // Adding mode ends only on success, so a failed add can be saved again.
        m_adding = false;
    } else if (m_view.selectedListEntry()) {
        if (!ModifyItem()) {
            return;
        }
    }
    setTrash(true);
    setPrint(true);
}

ContactRecord ContactBook::StoreInData() const
{
    ContactRecord record;
    for (int i = 0; i < kContactFieldCount; ++i) {
        const auto field = static_cast<Field>(i);
        std::string text = m_view.fieldText(field);
        // Text longer than the field's capacity is cut to that many bytes; for a capacity of 30, a
        // 40-byte entry keeps its first 30.
        text.resize(std::min<std::size_t>(text.size(), capacityOf(field)));
        record[field] = std::move(text);
    }
    return record;
}

std::int32_t ContactBook::nextFreeSlot() const
{
    if (!m_deletedSlots.empty()) {
        // Reusing a deleted slot keeps the file from growing.
        return *m_deletedSlots.begin();
    }
    // With a header and four contacts m_recordCount is 5 and the next contact goes to slot 5; the
    // max keeps slot 0 from ever being used.
    return std::max<std::int32_t>(m_recordCount, 1); // record 0 is the header's
}

bool ContactBook::AddItem()
{
    const ContactRecord record = StoreInData();
    const std::int32_t recNo = nextFreeSlot();
    // The limit applies only when appending; a reused slot never grows the file.
    if (m_deletedSlots.empty() && static_cast<std::size_t>(recNo) > ContactIndex::kMaxContacts) {
        m_view.showIoError(IoError{IoOperation::Write, m_path, EFBIG});
        return false;
    }
    // The file is written first; the index and list change only once the record is in it.
    const WriteResult result = m_file->writeRecord(recNo, record.encode());
    if (failedWrite(result)) {
        return false;
    }
    // erase returns 0 when the slot was appended, so the count grows: slot 5 makes it 6.
    if (m_deletedSlots.erase(recNo) == 0) {
        m_recordCount = recNo + 1;
    }
    const IndexNode* node = m_index.InsertNode(NodeImage::fromRecord(recNo, record));
    m_view.addListEntry(*node);
    m_view.setListEnabled(true);
    SetPosListe(*node);
    reportUnsafe(result);
    return true;
}

bool ContactBook::ModifyItem()
{
    IndexNode* node = selectedNode();
    if (!node) {
        // No selection means nothing to change, which counts as success.
        return true;
    }
    const ContactRecord record = StoreInData();
    const std::int32_t recNo = node->RecNo;
    const WriteResult result = m_file->writeRecord(recNo, record.encode());
    if (failedWrite(result)) {
        return false;
    }
    NodeImage updated = NodeImage::fromRecord(recNo, record);
    if (updated.Key() == node->Key()) {
        // Same key: the node keeps its place and its list entry.
        m_index.replaceFields(*node, updated.fields);
    } else {
        // The name changed: the node moves to its new place with the same
        // record number, and the entry with it.
        m_view.removeListEntry(*node);
        // node is invalid after remove; the list entry is removed first while it still exists, and
        // moved is used from here on.
        m_index.remove(node);
        const IndexNode* moved = m_index.InsertNode(updated);
        m_view.addListEntry(*moved);
        m_view.setListEnabled(true);
        SetPosListe(*moved);
    }
    reportUnsafe(result);
    return true;
}

bool ContactBook::RemoveItem(bool Write)
{
    IndexNode* node = selectedNode();
    if (!node) {
        return true;
    }
    // The position is read before removal so the neighbouring entry can be selected afterwards.
    const int position = m_view.listPosition(*node);
    WriteResult result;
    // With Write false only the list and index drop the contact; the file and m_deletedSlots are
    // untouched.
    if (Write) {
        result = m_file->writeRecord(node->RecNo, ContactRecord::deletedSlot().encode());
        if (failedWrite(result)) {
            return false;
        }
        m_deletedSlots.insert(node->RecNo);
    }
    m_view.removeListEntry(*node);
    m_index.remove(node);
    if (Write) {
        if (!m_index.empty()) {
            // Removing the entry at position 3 selects position 2; removing position 0 selects the
            // new first entry.
            m_view.selectListEntry(m_view.listEntry(position > 0 ? position - 1 : 0));
            FillTextBox();
        } else {
            m_view.setListEnabled(false);
            // Nothing left to save, delete or print.
            setSave(false);
            setTrash(false);
            setPrint(false);
        }
        reportUnsafe(result);
    }
    return true;
}

void ContactBook::TrashButClick()
{
    if (!m_flags.TrashEnabled) {
        return;
    }
    const IndexNode* node = selectedNode();
    if (!node) {
        return;
    }
    if (!m_view.confirmDelete(node->Key())) {
        return;
    }
    // Fields are cleared first; if the write fails the contact is still stored and FillTextBox
    // shows it again.
    clearDetailFields();
    if (!RemoveItem(true)) {
        FillTextBox(); // the contact is still there: show it again
    }
}

// ---- Many contacts at once ----

bool isStorableLastName(std::string_view lastName)
{
    const std::string_view name = trimmed(lastName);
    // The same two checks SaveButClick makes.
    return !name.empty() && name != kDeletionMark;
}

ContactBook::Batch ContactBook::AddContacts()
{
    // Returned by value although Batch can be neither copied nor moved: C++17 guaranteed elision
    // builds it in place.
    return Batch(*this);
}

ContactBook::Batch ContactBook::ChangeContacts()
{
    return Batch(*this);
}

// m_insertion is bound to the index even for a refused batch; m_accepted stays false so open()
// blocks every change.
ContactBook::Batch::Batch(ContactBook& book) : m_book(book), m_insertion(book.m_index)
{
    if (!m_book.m_writable) {
        m_book.m_view.showNotice(Notice::NotWritable, m_book.m_path);
        return;
    }
    m_accepted = true;
}

ContactBook::Batch::~Batch()
{
    finish();
}

ContactBook::Batch::Added ContactBook::Batch::add(const ContactRecord& record, std::int32_t* storedAt)
{
    if (!open()) {
        return Added::Failed;
    }
    if (!isStorableLastName(record[Field::LastName])) {
        return Added::Refused;
    }
    // Save stores the sixteen fields and leaves the others empty.
    const bool onlyContactFields =
        std::all_of(record.fields.begin() + kContactFieldCount, record.fields.end(),
                    [](const std::string& text) { return text.empty(); });
    // trimmedToFields stays empty unless extra fields need dropping; a record already limited to
    // sixteen fields is stored as given, without a copy.
    ContactRecord trimmedToFields;
    if (!onlyContactFields) {
        std::copy_n(record.fields.begin(), kContactFieldCount, trimmedToFields.fields.begin());
    }
    const ContactRecord& stored = onlyContactFields ? record : trimmedToFields;

    ContactBook& book = m_book;
    // Each add erases the slot it took, so the next add takes the next lowest deleted slot, then
    // the end.
    const std::int32_t recNo = book.nextFreeSlot();
    if (book.m_deletedSlots.empty() && static_cast<std::size_t>(recNo) > ContactIndex::kMaxContacts) {
        // m_stopped makes every later add, replace and remove fail through open().
        m_stopped = true;
        m_result.error = IoError{IoOperation::Write, book.m_path, EFBIG};
        book.m_view.showIoError(*m_result.error);
        return Added::Failed;
    }
    // Not forced to disk here; finish() syncs everything at once.
    const WriteResult result = book.m_file->writeRecord(recNo, stored.encode(), Sync::Later);
    if (book.failedWrite(result)) {
        m_stopped = true;
        m_result.error = result.error;
        return Added::Failed;
    }
    if (book.m_deletedSlots.erase(recNo) == 0) {
        book.m_recordCount = recNo + 1;
    }
    m_insertion.add(NodeImage::fromRecord(recNo, stored));
    ++m_stored;
    if (storedAt) {
        *storedAt = recNo;
    }
    return Added::Stored;
}

IndexNode* ContactBook::Batch::liveNode(std::int32_t recNo)
{
    // The map is built at the first lookup from the index only, so contacts added in this batch
    // are not found, and unlist keeps it current: replacing a contact under a new name and then
    // naming its record again is Refused.
    if (!m_indexedByRecord) {
        m_indexedByRecord = true;
        m_byRecord.reserve(m_book.m_index.size());
        for (IndexNode* node : m_book.m_index.nodes()) {
            m_byRecord.emplace(node->RecNo, node);
        }
    }
    const auto found = m_byRecord.find(recNo);
    return found == m_byRecord.end() ? nullptr : found->second;
}

const IndexNode* ContactBook::Batch::contact(std::int32_t recNo)
{
    return liveNode(recNo);
}

bool ContactBook::Batch::writeLater(std::int32_t recNo, const ContactRecord& record)
{
    RecordBytes bytes = record.encode();
    const WriteResult result = m_book.m_file->writeRecord(recNo, bytes, Sync::Later);
    if (m_book.failedWrite(result)) {
        m_stopped = true;
        m_result.error = result.error;
        return false;
    }
    // The bytes are kept so syncWritten can write them again after a failed sync.
    m_rewritten.emplace_back(recNo, bytes);
    return true;
}

void ContactBook::Batch::unlist(IndexNode* node)
{
    MainView& view = m_book.m_view;
    if (view.selectedListEntry() == node) {
        // The position is recorded and the selection cleared so showChanges knows the shown
        // contact went and what to select instead.
        m_shownRemovedAt = view.listPosition(*node);
        view.selectListEntry(nullptr);
    }
    view.removeListEntry(*node);
    // Erased from the map before remove, while node->RecNo can still be read.
    m_byRecord.erase(node->RecNo);
    m_book.m_index.remove(node);
}

ContactBook::Batch::Added ContactBook::Batch::replace(std::int32_t recNo, const ContactRecord& record)
{
    if (!open()) {
        return Added::Failed;
    }
    IndexNode* node = liveNode(recNo);
    if (!node || !isStorableLastName(record[Field::LastName])) {
        return Added::Refused;
    }
    ContactRecord stored;
    // Unlike add, only the sixteen fields are ever copied, whatever the record holds beyond them.
    std::copy_n(record.fields.begin(), kContactFieldCount, stored.fields.begin());
    if (!writeLater(recNo, stored)) {
        return Added::Failed;
    }
    ++m_result.replaced;
    NodeImage updated = NodeImage::fromRecord(recNo, stored);
    const bool shown = m_book.m_view.selectedListEntry() == node;
    if (updated.Key() == node->Key()) {
        m_book.m_index.replaceFields(*node, updated.fields);
        // Once set, m_shownChanged stays set for the rest of the batch.
        m_shownChanged = m_shownChanged || shown;
        return Added::Stored;
    }
    // Under another name the contact takes its new place when the batch ends.
    unlist(node);
    const IndexNode& moved = m_insertion.add(updated);
    if (shown) {
        // The shown contact was moved, not deleted, so unlist's recorded position is discarded.
        m_shownRemovedAt = -1;
        m_shownMoved = &moved;
    }
    return Added::Stored;
}

ContactBook::Batch::Added ContactBook::Batch::remove(std::int32_t recNo)
{
    if (!open()) {
        return Added::Failed;
    }
    IndexNode* node = liveNode(recNo);
    if (!node) {
        return Added::Refused;
    }
    if (!writeLater(recNo, ContactRecord::deletedSlot())) {
        return Added::Failed;
    }
    ++m_result.removed;
    // A later add in this batch may reuse this slot.
    m_book.m_deletedSlots.insert(recNo);
    unlist(node);
    return Added::Stored;
}

IoStatus ContactBook::Batch::syncWritten()
{
    ContactFile& file = *m_book.m_file;
    const IoStatus error = file.sync();
    if (!error) {
        return std::nullopt;
    }
    // A failed sync may have dropped the written pages: write them again, in
    // the order they were written (a deleted slot may have taken a new
    // contact since), and sync once more before calling them safe.
    for (const auto& [recNo, bytes] : m_rewritten) {
        if (!file.writeRecord(recNo, bytes, Sync::Later).inFile()) {
            return error;
        }
    }
    for (const IndexNode* node : m_insertion.added()) {
        ContactRecord record;
        for (int i = 0; i < kContactFieldCount; ++i) {
            // Added contacts are encoded again from their index fields, which hold only the
            // sixteen fields stored.
            record.fields[i] = node->fields[static_cast<Field>(i)];
        }
        if (!file.writeRecord(node->RecNo, record.encode(), Sync::Later).inFile()) {
            return error;
        }
    }
    // The first error is returned only when the second sync also fails.
    if (!file.sync()) {
        return std::nullopt;
    }
    return error;
}

void ContactBook::Batch::showChanges()
{
    ContactBook& book = m_book;
    MainView& view = book.m_view;
    // Taken before the merge, which is what makes m_shownMoved a listed node.
    const IndexNode* selected = m_shownMoved ? m_shownMoved : book.selectedNode();
    m_insertion.finish();
    view.showContacts(book.m_index);
    const bool shownRemoved = m_shownRemovedAt >= 0;
    if (book.m_index.empty()) {
        // The batch deleted every contact, as Delete of the last one does.
        if (shownRemoved && !book.m_adding) {
            book.clearDetailFields();
            book.setSave(false);
        }
        view.setListEnabled(false);
        book.setTrash(false);
        book.setPrint(false);
        return;
    }
    view.setListEnabled(true);
    book.setPrint(true);
    if (selected) {
        book.SetPosListe(*selected);
        // The detail fields are refilled only when the shown contact itself changed.
        if ((m_shownMoved || m_shownChanged) && !book.m_adding) {
            book.FillTextBox();
        }
    } else if (!book.m_adding) {
        // Nothing is shown: the entry before the one deleted, else the first,
        // as when the book is opened.
        const int before = std::max(m_shownRemovedAt - 1, 0);
        // With the shown entry deleted at 4, entry 3 is selected; std::min keeps it inside the
        // list when fewer remain, and with nothing deleted before it is the first.
        view.selectListEntry(view.listEntry(std::min(before, view.listCount() - 1)));
        book.FillTextBox();
    }
}

ContactBook::Batch::Result ContactBook::Batch::finish()
{
    if (m_finished) {
        // The destructor also calls finish, so a repeated call must only return the stored result.
        return m_result;
    }
    m_finished = true;
    // A refused batch, or one that wrote nothing, neither syncs nor redraws.
    if (!m_accepted || (m_stored == 0 && m_rewritten.empty())) {
        return m_result;
    }
    ContactBook& book = m_book;
    m_result.stored = m_stored;
    IoStatus unsafe;
    // If syncWritten throws, unsafe stays empty and only the memory notice is shown.
    try {
        unsafe = syncWritten();
        showChanges();
    } catch (const std::bad_alloc&) {
        // The contacts are in the file, but the index or the list could not
        // take them: no more changes until the book is opened again.
        book.makeReadOnly();
        book.m_view.showNotice(Notice::OutOfMemory, book.m_path);
    }
    if (unsafe) {
        // An earlier write failure that stopped the batch is kept as the result's error over the
        // sync's.
        if (!m_result.error) {
            m_result.error = unsafe;
        }
        book.m_view.showIoError(*unsafe);
        book.makeReadOnly();
        book.m_view.showNotice(Notice::DiskUnsafe, book.m_path);
    }
    return m_result;
}

} // namespace book
