#include "book/ContactBook.h"

#include "book/ShortString.h"

#include <algorithm>
#include <array>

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
    Field::LastName, Field::FirstName, Field::Organisation, Field::Address1,
    Field::City,     Field::Zip,       Field::State,        Field::Country,
    Field::Phone1,   Field::Phone2,    Field::Cell,         Field::Phone3,
    Field::Email,    Field::Comment,   Field::Birth,        Field::Filter,
};

} // namespace

ContactBook::ContactBook(MainView& view, std::unique_ptr<ContactFile> file)
    : m_view(view), m_file(file ? std::move(file) : std::make_unique<ContactFile>())
{
}

void ContactBook::setSave(bool enabled)
{
    m_flags.SaveEnabled = enabled;
    m_view.setButtonEnabled(ToolButton::Save, enabled);
}

void ContactBook::setTrash(bool enabled)
{
    m_flags.TrashEnabled = enabled;
    m_view.setButtonEnabled(ToolButton::Trash, enabled);
}

void ContactBook::setPrint(bool enabled)
{
    m_flags.PrintEnabled = enabled;
    m_view.setButtonEnabled(ToolButton::Print, enabled);
}

bool ContactBook::FileExistsZvm(const std::string& path)
{
    return !path.empty() && m_file->openExisting(path).availability == ContactFile::Availability::Opened;
}

bool ContactBook::OpenFile(const std::string& path)
{
    m_index.clear();
    m_deletedSlots.clear();
    m_recordCount = 0;
    m_header = ContactRecord{};
    m_accessRefused = false;

    const ContactFile::OpenResult opened = m_file->openExisting(path);
    if (opened.availability == ContactFile::Availability::Unavailable) {
        // The file is someone else's or read-only: report why, and leave it alone.
        m_view.showIoError(*opened.error);
        return false;
    }

    bool startFresh = opened.availability == ContactFile::Availability::Missing;
    if (startFresh) {
        if (auto error = m_file->create(path)) {
            m_view.showIoError(*error);
            return false;
        }
    } else {
        LoadedBook loaded = loadContactFile(*m_file, m_accessCheck);
        switch (loaded.outcome) {
        case LoadedBook::Outcome::EmptyFile:
            startFresh = true;
            break;
        case LoadedBook::Outcome::WrongFormat:
            m_view.showMessage(m_messages.MsgWrongFormat);
            // Not ours to repair: close it untouched.
            if (auto error = m_file->close()) {
                m_view.showIoError(*error);
            }
            CloseAll();
            return false;
        case LoadedBook::Outcome::Failed:
            // Show what was read, but write nothing into a book only partly known.
            loadInto(loaded);
            m_view.showIoError(*loaded.error);
            if (auto error = m_file->close()) {
                m_view.showIoError(*error);
            }
            return false;
        case LoadedBook::Outcome::Refused:
            m_header = loaded.header;
            m_accessRefused = true;
            m_fileOpen = true;
            return true;
        case LoadedBook::Outcome::Loaded:
            m_header = loaded.header;
            loadInto(loaded);
            break;
        }
    }

    if (startFresh) {
        m_header = ContactRecord::newHeader();
        m_recordCount = 1;
        if (!WriteFirstRecord()) {
            if (auto error = m_file->close()) {
                m_view.showIoError(*error);
            }
            return false;
        }
    }

    if (!m_index.empty()) {
        setPrint(true);
        m_view.selectListEntry(0);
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

void ContactBook::loadInto(LoadedBook& loaded)
{
    std::vector<std::string> texts;
    texts.reserve(loaded.contacts.size());
    for (const NodeImage& image : loaded.contacts) {
        texts.emplace_back(image.Key());
    }
    m_view.addListEntries(texts);
    m_index.assign(std::move(loaded.contacts));
    m_deletedSlots.insert(loaded.deletedSlots.begin(), loaded.deletedSlots.end());
    m_recordCount = loaded.recordCount;
}

bool ContactBook::WriteFirstRecord()
{
    if (auto error = m_file->writeRecord(0, m_header.encode())) {
        m_view.showIoError(*error);
        return false;
    }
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
        if (auto error = m_file->close()) {
            m_view.showIoError(*error);
        }
    }
    m_view.clearList();
    clearDetailFields();
    m_fileOpen = false;
}

void ContactBook::FillTextBox()
{
    const int selected = m_view.selectedListEntry();
    if (selected < 0) {
        return;
    }
    const IndexNode* node = m_index.FindNode(m_view.listEntry(selected));
    if (!node) {
        return;
    }
    for (Field field : kShowOrder) {
        m_view.setFieldText(field, node->fields[field]);
    }
    m_adding = false;
    setSave(true);
    setTrash(true);
}

void ContactBook::SetPosListe(std::string_view text)
{
    const int position = m_view.findListEntry(text);
    if (position >= 0) {
        m_view.selectListEntry(position);
    }
}

void ContactBook::NewButClick()
{
    m_view.setFieldText(Field::LastName, "");
    m_view.setFieldText(Field::FirstName, "");
    m_view.setFieldText(Field::Organisation, "");
    m_view.setFieldText(Field::Address1, "");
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
    setTrash(false);
}

void ContactBook::SaveButClick()
{
    if (!m_flags.SaveEnabled) {
        return;
    }
    const std::string lastName = m_view.fieldText(Field::LastName);
    // A name that trims to the deletion mark would make the contact vanish
    // from the book and its slot reusable.
    const std::string_view name = trimmed(lastName);
    if (name.empty() || name == kDeletionMark) {
        m_view.showMessage(m_messages.MsgNameRequired);
        return;
    }
    if (m_adding) {
        if (!AddItem()) {
            return;
        }
        m_adding = false;
    } else if (m_view.selectedListEntry() >= 0) {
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
        text.resize(std::min<std::size_t>(text.size(), capacityOf(field)));
        record[field] = std::move(text);
    }
    return record;
}

std::int32_t ContactBook::nextFreeSlot() const
{
    if (!m_deletedSlots.empty()) {
        return *m_deletedSlots.begin();
    }
    return std::max<std::int32_t>(m_recordCount, 1); // record 0 is the header's
}

bool ContactBook::AddItem()
{
    const ContactRecord record = StoreInData();
    const std::int32_t recNo = nextFreeSlot();
    if (auto error = m_file->writeRecord(recNo, record.encode())) {
        m_view.showIoError(*error);
        return false;
    }
    if (m_deletedSlots.erase(recNo) == 0) {
        m_recordCount = recNo + 1;
    }
    NodeImage image = NodeImage::fromRecord(recNo, record);
    const std::string text(image.Key());
    m_index.InsertNode(std::move(image));
    m_view.addListEntry(text);
    m_view.setListEnabled(true);
    SetPosListe(text);
    return true;
}

bool ContactBook::ModifyItem()
{
    const int selected = m_view.selectedListEntry();
    if (selected < 0) {
        return true;
    }
    const std::string selectedText = m_view.listEntry(selected);
    IndexNode* node = m_index.FindNode(selectedText);
    if (!node) {
        return true;
    }
    const ContactRecord record = StoreInData();
    if (auto error = m_file->writeRecord(node->RecNo, record.encode())) {
        m_view.showIoError(*error);
        return false;
    }
    NodeImage updated = NodeImage::fromRecord(node->RecNo, record);
    if (updated.Key() == selectedText) {
        node->fields = std::move(updated.fields);
        return true;
    }
    // The name changed: the node moves to its new place with the same record
    // number, and the entry with it.
    m_index.remove(node);
    m_view.deleteListEntry(selected);
    const std::string text(updated.Key());
    m_index.InsertNode(std::move(updated));
    m_view.addListEntry(text);
    m_view.setListEnabled(true);
    SetPosListe(text);
    return true;
}

bool ContactBook::RemoveItem(bool Write)
{
    const int position = m_view.selectedListEntry();
    if (position < 0) {
        return true;
    }
    const IndexNode* node = m_index.FindNode(m_view.listEntry(position));
    if (!node) {
        return true;
    }
    if (Write) {
        if (auto error = m_file->writeRecord(node->RecNo, ContactRecord::deletedSlot().encode())) {
            m_view.showIoError(*error);
            return false;
        }
        m_deletedSlots.insert(node->RecNo);
    }
    m_index.remove(node);
    m_view.deleteListEntry(position);
    if (Write) {
        if (!m_index.empty()) {
            m_view.selectListEntry(position > 0 ? position - 1 : 0);
            FillTextBox();
        } else {
            m_view.setListEnabled(false);
            setSave(false);
            setTrash(false);
            setPrint(false);
        }
    }
    return true;
}

void ContactBook::TrashButClick()
{
    if (!m_flags.TrashEnabled) {
        return;
    }
    const int selected = m_view.selectedListEntry();
    if (selected < 0) {
        return;
    }
    const std::string question = m_messages.MsgDeletePrefix + '"' + m_view.listEntry(selected) + '"';
    if (!m_view.confirm(question)) {
        return;
    }
    clearDetailFields();
    if (!RemoveItem(true)) {
        FillTextBox(); // the contact is still there: show it again
    }
}

} // namespace book
