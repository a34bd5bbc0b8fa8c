/*
 * A main window kept as plain public members, which tests set and read directly. The list is held
 * sorted with case folded first, and the selected index is moved whenever entries are added or
 * deleted, so it keeps pointing at the same text. confirm takes its answers from a queue and
 * answers true once the queue is empty, and every message, question and I/O error shown is
 * recorded for the checks.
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
// list, records the messages shown and answers confirmations from a script.
class FakeMainView : public book::MainView {
public:
    std::map<book::Field, std::string> fields;
    // The buttons start disabled.
    std::map<book::ToolButton, bool> buttons{
        {book::ToolButton::Save, false}, {book::ToolButton::Trash, false}, {book::ToolButton::Print, false}};
    std::vector<std::string> list;
    // An index into list, or -1 when nothing is selected.
    int selected = -1;
    bool listEnabled = true;
    std::string focus;
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::vector<book::IoError> errors;
    std::deque<bool> answers; // confirmations; OK when the script runs out

    std::string fieldText(book::Field field) const override
    {
        auto it = fields.find(field);
        return it == fields.end() ? std::string() : it->second;
    }
    void setFieldText(book::Field field, std::string_view text) override { fields[field] = std::string(text); }
    void setButtonEnabled(book::ToolButton button, bool enabled) override { buttons[button] = enabled; }
    void focusLastName() override { focus = "txtLastName"; }
    void focusList() override { focus = "lstList"; }

    // Case-insensitive, ties broken byte-wise, like the window's list.
    static bool before(const std::string& a, const std::string& b)
    {
        auto fold = [](std::string s) {
            for (char& c : s) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            return s;
        };
        const std::string fa = fold(a), fb = fold(b);
        // The folded comparison decides first, so "apple" comes before "Banana". Only keys that
        // are equal once folded fall back to bytes, which puts "MARTIN" before "Martin".
        return fa != fb ? fa < fb : a < b;
    }
    int addListEntry(std::string_view text) override
    {
        const std::string entry(text);
        // upper_bound places a new entry after any equal entries already in the list.
        auto at = std::upper_bound(list.begin(), list.end(), entry, before);
        const int position = static_cast<int>(at - list.begin());
        list.insert(at, entry);
        // An entry inserted at or above the selection moves the selected entry down one place.
        if (selected >= position) {
            ++selected;
        }
        return position;
    }
    void addListEntries(const std::vector<std::string>& texts) override
    {
        for (const auto& t : texts) {
            addListEntry(t);
        }
    }
    void deleteListEntry(int position) override
    {
        list.erase(list.begin() + position);
        // Deleting the selected entry clears the selection, and deleting one above it moves the
        // selection up by one.
        if (selected == position) {
            selected = -1;
        } else if (selected > position) {
            --selected;
        }
    }
    void clearList() override
    {
        list.clear();
        selected = -1;
    }
    int listCount() const override { return static_cast<int>(list.size()); }
    // at() throws for a position out of range.
    std::string listEntry(int position) const override { return list.at(position); }
    int findListEntry(std::string_view text) const override
    {
        auto it = std::find(list.begin(), list.end(), text);
        return it == list.end() ? -1 : static_cast<int>(it - list.begin());
    }
    int selectedListEntry() const override { return selected; }
    void selectListEntry(int position) override { selected = position; }
    void setListEnabled(bool enabled) override { listEnabled = enabled; }

    void showMessage(std::string_view text) override { messages.emplace_back(text); }
    bool confirm(std::string_view text) override
    {
        questions.emplace_back(text);
        if (answers.empty()) {
            return true;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void showIoError(const book::IoError& error) override { errors.push_back(error); }

    // Empty when nothing is selected.
    std::string selectedText() const { return selected < 0 ? std::string() : list.at(selected); }
};
