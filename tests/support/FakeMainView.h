/*
 * Stands in for the main window's view so book logic can be tested without widgets. Field texts
 * and button states live in maps, and the list is a vector of index-node pointers kept sorted by
 * `before`. `selected` is a position in that vector, shifted by each insertion and removal so it
 * keeps pointing at the same node. Delete confirmations are taken from the `answers` queue and
 * logged in `questions`, while notices and I/O errors are appended for the test to read.
 */
#pragma once

#include "book/MainView.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <string>
#include <vector>

// A main window without widgets: it keeps the fields, the buttons and a sorted
// list of nodes, records the notices shown and answers confirmations from a
// script.
class FakeMainView : public book::MainView {
public:
    std::map<book::Field, std::string> fields;
    // Only New starts enabled.
    std::map<book::ToolButton, bool> buttons{{book::ToolButton::New, true},
                                             {book::ToolButton::Save, false},
                                             {book::ToolButton::Trash, false},
                                             {book::ToolButton::Print, false}};
    // The nodes are not owned; they must outlive their rows.
    std::vector<const book::IndexNode*> rows;
    // -1 means nothing is selected.
    int selected = -1;
    bool listEnabled = true;
    std::string focus;
    std::vector<book::Notice> notices;
    std::vector<std::string> questions; // the entry texts asked about
    std::vector<book::IoError> errors;
    std::deque<bool> answers; // confirmations; OK when the script runs out

    std::string fieldText(book::Field field) const override
    {
        // A field never set reads as an empty string.
        auto it = fields.find(field);
        return it == fields.end() ? std::string() : it->second;
    }
    void setFieldText(book::Field field, std::string_view text) override
    {
        fields[field] = std::string(text);
    }
    void setButtonEnabled(book::ToolButton button, bool enabled) override { buttons[button] = enabled; }
    void focusLastName() override { focus = "txtLastName"; }
    void focusList() override { focus = "lstList"; }

    // Case-insensitive, then byte-wise, then the index's order, like the window's list.
    static bool before(const book::IndexNode* a, const book::IndexNode* b)
    {
        auto fold = [](std::string_view s) {
            std::string folded(s);
            for (char& c : folded) {
                // The cast to unsigned char keeps bytes above 127 from reaching `tolower` as
                // negative values.
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            return folded;
        };
        const std::string fa = fold(a->Key()), fb = fold(b->Key());
        // Keys equal once folded fall back to the index's order. Example: "Zola" and "bernard"
        // fold to "zola" and "bernard", so "bernard" sorts first even though 'Z' comes before 'b'
        // as a byte.
        return fa != fb ? fa < fb : book::indexOrderLess(*a, *b);
    }
    void showContacts(const book::ContactIndex& index) override
    {
        rows.assign(index.nodes().begin(), index.nodes().end());
        std::sort(rows.begin(), rows.end(), before);
        // A fresh list drops any selection.
        selected = -1;
    }
    void addListEntry(const book::IndexNode& node) override
    {
        // upper_bound places a new node after every node it ties with.
        auto at = std::upper_bound(rows.begin(), rows.end(), &node, before);
        const int position = static_cast<int>(at - rows.begin());
        rows.insert(at, &node);
        // A selection at or after the insertion point moves down one. Example: with selected at 2,
        // an insert at 1 makes it 3.
        if (selected >= position) {
            ++selected;
        }
    }
    void removeListEntry(const book::IndexNode& node) override
    {
        const int position = listPosition(node);
        // A node not in the list is ignored.
        if (position < 0) {
            return;
        }
        rows.erase(rows.begin() + position);
        // Example: in rows A, B, C with C selected at 2, removing B at 1 makes `selected` 1.
        // Removing the selected row itself clears the selection.
        if (selected == position) {
            selected = -1;
        } else if (selected > position) {
            --selected;
        }
    }
    void clearList() override
    {
        rows.clear();
        selected = -1;
    }
    int listCount() const override { return static_cast<int>(rows.size()); }
    const book::IndexNode* listEntry(int position) const override
    {
        // Out-of-range positions, -1 included, give nullptr, so `selectedListEntry` is null with
        // no selection.
        return position >= 0 && position < listCount() ? rows[position] : nullptr;
    }
    int listPosition(const book::IndexNode& node) const override
    {
        auto it = std::find(rows.begin(), rows.end(), &node);
        return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
    }
    const book::IndexNode* selectedListEntry() const override { return listEntry(selected); }
    // Selecting a node that is not listed clears the selection.
    void selectListEntry(const book::IndexNode* node) override { selected = node ? listPosition(*node) : -1; }
    void setListEnabled(bool enabled) override { listEnabled = enabled; }

    // The notice's text is dropped; only its kind is kept.
    void showNotice(book::Notice notice, const std::string&) override { notices.push_back(notice); }
    bool confirmDelete(std::string_view entryText) override
    {
        questions.emplace_back(entryText);
        if (answers.empty()) {
            // Once the script runs out, every confirmation is accepted.
            return true;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void showIoError(const book::IoError& error) override { errors.push_back(error); }

    // The entries' texts, from the top.
    std::vector<std::string> list() const
    {
        std::vector<std::string> texts;
        for (const book::IndexNode* node : rows) {
            texts.emplace_back(node->Key());
        }
        return texts;
    }
    std::string selectedText() const
    {
        // Uses `at`, so a stale `selected` past the end throws instead of reading outside the
        // vector.
        return selected < 0 ? std::string() : std::string(rows.at(selected)->Key());
    }
    // The first entry, from the top, of this text, or -1.
    int find(std::string_view text) const
    {
        // Linear scan that returns the topmost match.
        for (int i = 0; i < listCount(); ++i) {
            if (rows[i]->Key() == text) {
                return i;
            }
        }
        return -1;
    }
};
