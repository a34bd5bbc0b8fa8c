/*
 * Builds repeatable sample address books for the benchmarks and writes them as contact files.
 * generateBook seeds one std::mt19937, and contact, lastName, firstName, phone and digits draw
 * every choice from it in a fixed order. The same seed and count therefore give the same records,
 * while adding, removing or reordering any draw changes every contact after it. The book starts
 * with a header record, followed by contacts mixed with deleted slots and repeated names.
 * writeBook encodes the records in order into one file.
 */
#include "bench/BookGenerator.h"

#include <array>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string_view>

namespace bench {

namespace {

using book::ContactRecord;
using book::Field;

// Windows-1252 texts.
constexpr std::string_view kLastNames[] = {
    "Martin",
    "Bernard",
    "Dubois",
    "Thomas",
    "Robert",
    "Richard",
    "Petit",
    "Durand",
    "Leroy",
    "Moreau",
    "Simon",
    "Laurent",
    "Lef\xE8vre",
    "Michel",
    "Garcia",
    "David",
    "Bertrand",
    "Roux",
    "Vincent",
    "Fournier",
    "Morel",
    "Girard",
    "Andr\xE9",
    "Lef\xE8"
    "bvre",
    "Mercier",
    "Dupont",
    "Lambert",
    "Bonnet",
    "Fran\xE7ois",
    "Martinez",
    "Tremblay",
    "Gagnon",
    "Roy",
    "C\xF4t\xE9",
    "Bouchard",
    "Gauthier",
    "Morin",
    "Lavoie",
    "Fortin",
    "Gagn\xE9",
    "Ouellet",
    "Pelletier",
    "B\xE9langer",
    "L\xE9vesque",
    "Bergeron",
    "Leblanc",
    "Paquette",
    "Girard",
    "Simard",
    "Boucher",
    "Caron",
    "Beaulieu",
    "Cloutier",
    "Dub\xE9",
    "Poirier",
    "Smith",
    "Johnson",
    "Williams",
    "Brown",
    "Jones",
    "Miller",
    "Davis",
    "Wilson",
    "Anderson",
    "Taylor",
    "Moore",
    "Jackson",
    "White",
    "Harris",
    "Clark",
    "Lewis",
    "Walker",
    "Hall",
    "Young",
    "King",
    "Wright",
    "M\xFCller",
    "Schmidt",
    "Schneider",
    "Fischer",
    "Weber",
    "Sch\xE4"
    "fer",
    "Becker",
    "Hoffmann",
    "Nguyen",
    "Tran",
    "Le",
    "Pham",
    "Huynh",
    "Wang",
    "Li",
    "Zhang",
    "Chen",
    "Kim",
    "Park",
    "Rossi",
    "Russo",
    "Ferrari",
    "Esposito",
    "Bianchi",
    "Romano",
    "Colombo",
    "Ricci",
    "Marino",
    "Garc\xED"
    "a",
    "Fern\xE1ndez",
    "L\xF3pez",
    "Mart\xEDnez",
    "S\xE1nchez",
    "P\xE9rez",
    "G\xF3mez",
    "\xC9mond",
    "\xC9thier",
    "O'Brien",
    "O'Neil",
    "MacDonald",
    "McKenzie",
};
// Put in front of the surname for about 8 % of last names, those whose shape roll is below 8.
constexpr std::string_view kParticles[] = {"de ", "De ", "du ", "Le ", "van ", "van der ", "von ", "d'"};
constexpr std::string_view kFirstNames[] = {
    "Anne",
    "Marie",
    "Jean",
    "Pierre",
    "Michel",
    "Andr\xE9",
    "Fran\xE7ois",
    "Fran\xE7oise",
    "Ren\xE9",
    "H\xE9l\xE8ne",
    "St\xE9phane",
    "J\xE9r\xF4me",
    "C\xE9line",
    "Val\xE9rie",
    "Sophie",
    "Isabelle",
    "Nathalie",
    "Sylvie",
    "Catherine",
    "Christine",
    "Philippe",
    "Alain",
    "Nicolas",
    "Christophe",
    "Patrick",
    "Daniel",
    "Julien",
    "Louis",
    "Luc",
    "Marc",
    "Paul",
    "Jacques",
    "Genevi\xE8ve",
    "Ga\xEBl",
    "No\xEBl",
    "Zo\xE9",
    "Chlo\xE9",
    "L\xE9"
    "a",
    "Ma\xEBlle",
    "In\xE8s",
    "Agn\xE8s",
    "B\xE9"
    "atrice",
    "James",
    "John",
    "Robert",
    "Michael",
    "William",
    "David",
    "Richard",
    "Joseph",
    "Thomas",
    "Charles",
    "Mary",
    "Patricia",
    "Jennifer",
    "Linda",
    "Elizabeth",
    "Barbara",
    "Susan",
    "Jessica",
    "Sarah",
    "Karen",
    "J\xFCrgen",
    "G\xFCnter",
    "Bj\xF6rn",
    "S\xF8ren",
    "\xC5sa",
    "Jos\xE9",
    "Jes\xFAs",
    "Ram\xF3n",
    "Mar\xED"
    "a",
    "Luc\xED"
    "a",
    "Minh",
    "Thi",
    "Wei",
    "Mei",
    "Hiroshi",
    "Yuki",
    "Giulia",
    "Luca",
    "Marco",
    "Francesca",
    "Kevin",
    "Ryan",
    "Emma",
    "Olivia",
    "Noah",
    "Liam",
    "",
    "Jr.",
};
constexpr std::string_view kCities[] = {
    "Montr\xE9"
    "al",
    "Qu\xE9"
    "bec",
    "Laval",
    "Gatineau",
    "Sherbrooke",
    "Trois-Rivi\xE8res",
    "Toronto",
    "Ottawa",
    "Paris",
    "Lyon",
    "Marseille",
    "Bordeaux",
    "Li\xE8ge",
    "Gen\xE8ve",
    "Lausanne",
    "Bruxelles",
    "New York",
    "Boston",
    "Chicago",
    "San Francisco",
    "London",
    "M\xFCnchen",
    "K\xF6ln",
    "Z\xFCrich",
};
constexpr std::string_view kStreets[] = {
    "rue Saint-Denis",
    "boulevard Ren\xE9-L\xE9vesque",
    "avenue du Parc",
    "rue Sherbrooke Ouest",
    "chemin de la C\xF4te-des-Neiges",
    "Main Street",
    "Oak Avenue",
    "rue de la Paix",
    "avenue Foch",
    "Bahnhofstra\xDF"
    "e",
    "Elm Street",
    "rue Notre-Dame Est",
};
constexpr std::string_view kOrganisations[] = {
    "Soci\xE9t\xE9 G\xE9n\xE9rale",
    "H\xF4pital Sainte-Justine",
    "Universit\xE9 Laval",
    "Acme Widgets Inc.",
    "Caisse populaire Desjardins",
    "Bureau d'\xE9tudes Lambert",
    "Northwind Traders",
    "Ville de Montr\xE9"
    "al",
};
constexpr std::string_view kStatuses[] = {"Friend", "Customer", "Colleague", "Family", "Supplier", "Ami"};
constexpr std::string_view kComments[] = {
    "Met at the conference; call back about the order.",
    "Anniversaire de mariage en juin.\r\nAime le th\xE9 vert.",
    "Prefers e-mail.",
    "Code de la porte : 4512",
    "Ancien coll\xE8gue chez Lambert.\r\nDeux enfants.",
    "Allergic to peanuts",
};

// Each character is '0' plus random() % 10. The result has exactly `count` digits, and is empty
// when count is zero or less.
std::string digits(std::mt19937& random, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += static_cast<char>('0' + random() % 10);
    }
    return out;
}

// Three groups of 3, 3 and 4 digits joined by hyphens, always 12 characters.
std::string phone(std::mt19937& random)
{
    return digits(random, 3) + "-" + digits(random, 3) + "-" + digits(random, 4);
}

std::string lastName(std::mt19937& random)
{
    std::string name;
    // One roll picks the shape. 0–7 puts a particle before one surname, 8–29 joins two surnames
    // with a hyphen, and 30–99 gives a single surname. A roll of 12 gives a name such as
    // "Roux-Morin".
    const unsigned shape = random() % 100;
    if (shape < 8) {
        name = std::string(kParticles[random() % std::size(kParticles)]);
    }
    name += kLastNames[random() % std::size(kLastNames)];
    if (shape >= 8 && shape < 30) {
        name += '-';
        name += kLastNames[random() % std::size(kLastNames)];
    }
    // Cut to 30 bytes, since a particle or a double name can run longer. The texts are single-byte
    // Windows-1252, so no character is split.
    return name.substr(0, 30);
}

std::string firstName(std::mt19937& random)
{
    // kFirstNames holds an empty entry, so some contacts get no first name. Both !name.empty()
    // tests then skip the additions, although their percentage rolls are still drawn.
    std::string name(kFirstNames[random() % std::size(kFirstNames)]);
    // 45 % gain a middle initial: "Marie" becomes, for example, "Marie K.".
    if (random() % 100 < 45 && !name.empty()) {
        name += ' ';
        name += static_cast<char>('A' + random() % 26);
        name += '.';
    }
    if (random() % 100 < 20 && !name.empty()) {
        // 20 % gain a hyphenated second first name. It is drawn only from the first 60 entries, so
        // it is never the empty entry or "Jr.".
        name = name + "-" + std::string(kFirstNames[random() % 60]);
    }
    return name.substr(0, 30);
}

ContactRecord contact(std::mt19937& random)
{
    ContactRecord record;
    record[Field::LastName] = lastName(random);
    record[Field::FirstName] = firstName(random);
    if (random() % 100 < 30) {
        record[Field::Organisation] = std::string(kOrganisations[random() % std::size(kOrganisations)]);
    }
    // 70 % get an address. City, zip, state and country are only ever set together with Address1.
    if (random() % 100 < 70) {
        record[Field::Address1] = std::to_string(1 + random() % 9000) + ", " +
                                  std::string(kStreets[random() % std::size(kStreets)]);
        record[Field::City] = std::string(kCities[random() % std::size(kCities)]);
        // Zip codes take the shape "H2X 3Y7": fixed letters, one random digit in each of the three
        // digit places.
        record[Field::Zip] = "H" + digits(random, 1) + "X " + digits(random, 1) + "Y" + digits(random, 1);
        record[Field::State] = random() % 2 ? "Qu\xE9"
                                              "bec"
                                            : "Ontario";
        record[Field::Country] = random() % 3 ? "Canada" : "France";
    }
    record[Field::Phone1] = phone(random);
    if (random() % 100 < 50) {
        record[Field::Phone2] = phone(random);
    }
    if (random() % 100 < 40) {
        record[Field::Cell] = phone(random);
    }
    if (random() % 100 < 10) {
        record[Field::Phone3] = phone(random);
    }
    if (random() % 100 < 60) {
        std::string user;
        // The mail user is built from the first 6 bytes of the first name, a dot and the first 10
        // bytes of the last name. Only ASCII letters and dots are kept, lowercased by setting bit
        // 0x20. Accented bytes, spaces, hyphens and apostrophes drop out, so "Hélène" and
        // "O'Brien" give "hlne.obrien".
        for (char c : record[Field::FirstName].substr(0, 6) + "." + record[Field::LastName].substr(0, 10)) {
            const auto u = static_cast<unsigned char>(c);
            if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || c == '.') {
                user += static_cast<char>(u | 0x20);
            }
        }
        // The whole address, domain included, is capped at 40 bytes.
        record[Field::Email] = (user + "@example.org").substr(0, 40);
    }
    if (random() % 100 < 20) {
        record[Field::Comment] = std::string(kComments[random() % std::size(kComments)]);
    }
    if (random() % 100 < 35) {
        // "dd-mm-yy" is 8 characters plus the terminator, exactly the 9 bytes of `date`. Day 1–28,
        // month 1–12 and year 0–99 always print as two digits each.
        char date[9];
        std::snprintf(date, sizeof date, "%02u-%02u-%02u", static_cast<unsigned>(1 + random() % 28),
                      static_cast<unsigned>(1 + random() % 12), static_cast<unsigned>(random() % 100));
        record[Field::Birth] = date;
    } else {
        // Contacts without a birthday get book::kBlankBirth rather than an empty field.
        record[Field::Birth] = std::string(book::kBlankBirth);
    }
    if (random() % 100 < 40) {
        record[Field::Filter] = std::string(kStatuses[random() % std::size(kStatuses)]);
    }
    return record;
}

} // namespace

GeneratedBook generateBook(int contacts, std::uint32_t seed)
{
    std::mt19937 random(seed);
    GeneratedBook book;
    // One slot more than `contacts`, for the header pushed first.
    book.records.reserve(static_cast<std::size_t>(contacts) + 1);
    book.records.push_back(ContactRecord::newHeader());
    for (int i = 0; i < contacts; ++i) {
        // One roll per slot. 0–1 makes a deleted slot without calling contact(), so it uses fewer
        // draws. 2–4 makes a contact that then takes an earlier name. 5–99 makes a plain contact.
        const unsigned roll = random() % 100;
        if (roll < 2) {
            book.records.push_back(ContactRecord::deletedSlot());
            continue;
        }
        ContactRecord record = contact(random);
        // The size test ensures there is an earlier record besides the header before taking a
        // remainder by size − 1. With 5 records, the index is 1 + r % 4, one of 1..4. If that
        // record is a deleted slot, the new contact keeps its own generated name.
        if (roll < 5 && book.records.size() > 1) {
            // Someone of the same name as an earlier contact.
            const ContactRecord& earlier = book.records[1 + random() % (book.records.size() - 1)];
            if (!earlier.isDeleted()) {
                record[Field::LastName] = earlier[Field::LastName];
                record[Field::FirstName] = earlier[Field::FirstName];
            }
        }
        book.records.push_back(std::move(record));
    }
    return book;
}

void writeBook(const std::string& path, const GeneratedBook& book)
{
    // "wb" truncates any existing file at `path`.
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        throw std::runtime_error("cannot create " + path);
    }
    // Records are written back to back in vector order, header first, so a record's place in the
    // file matches its index in `records`.
    for (const ContactRecord& record : book.records) {
        const auto bytes = record.encode();
        std::fwrite(bytes.data(), 1, bytes.size(), out);
    }
    if (std::fclose(out) != 0) {
        throw std::runtime_error("cannot write " + path);
    }
}

void writeGeneratedBook(const std::string& path, int contacts, std::uint32_t seed)
{
    writeBook(path, generateBook(contacts, seed));
}

} // namespace bench
