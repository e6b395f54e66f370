// docs/headless.md's table of options and table of script commands held against the
// host's own tables: every option and command the code knows is in the doc, every one
// the doc names is known, and where the doc gives a form with its arguments it is the
// code's form.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "hosts/desktop/HostOptions.h"
#include "hosts/desktop/ScriptVerb.h"

namespace {

// A name and the forms the code gives it ("tap" → "tap X Y", "tap @PATH [DX DY]").
using Forms = std::map<std::string, std::set<std::string>>;

std::string nameOf(const std::string& form) { return form.substr(0, form.find(' ')); }

// The cells of a table row, split on the bars that are not escaped (`a\|b` is one
// cell holding a|b).
std::vector<std::string> cellsOf(const std::string& row) {
    std::vector<std::string> cells;
    std::string cell;
    for (std::size_t i = 1; i < row.size(); ++i) {
        if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
            cell += '|';
            ++i;
        } else if (row[i] == '|') {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell += row[i];
        }
    }
    return cells;
}

// The `code` spans of each row's first cell in the table under the header row
// `header`; nothing when the doc has no such table.
std::vector<std::string> docForms(const std::string& doc, const std::string& header) {
    std::vector<std::string> forms;
    std::size_t at = doc.find("\n" + header + "\n");
    if (at == std::string::npos) return forms;
    at += header.size() + 2;
    at = doc.find('\n', at) + 1;  // the |---| line
    while (at < doc.size() && doc[at] == '|') {
        const std::size_t end = doc.find('\n', at);
        const std::string first = cellsOf(doc.substr(at, end - at)).at(0);
        for (std::size_t open = first.find('`'); open != std::string::npos; open = first.find('`', open)) {
            const std::size_t close = first.find('`', open + 1);
            if (close == std::string::npos) break;
            forms.push_back(first.substr(open + 1, close - open - 1));
            open = close + 1;
        }
        at = end == std::string::npos ? doc.size() : end + 1;
    }
    return forms;
}

// What the doc's table and the code disagree on, one line each. A form the doc gives
// as a bare name stands for every form of that name.
std::vector<std::string> differences(const std::string& doc, const std::string& header, const Forms& code) {
    const std::vector<std::string> forms = docForms(doc, header);
    if (forms.empty()) return {"no table under '" + header + "'"};
    std::vector<std::string> out;
    std::set<std::string> named, given;
    for (const std::string& f : forms) {
        const std::string name = nameOf(f);
        auto known = code.find(name);
        if (known == code.end())
            out.push_back("the doc has '" + f + "', the code has no " + name);
        else if (f != name && !known->second.count(f)) {
            std::string codeForms;
            for (const std::string& c : known->second) codeForms += (codeForms.empty() ? "'" : " or '") + c + "'";
            out.push_back("the doc has '" + f + "', the code " + codeForms);
        }
        (f == name ? named : given).insert(f);
    }
    for (const auto& [name, codeForms] : code)
        for (const std::string& f : codeForms)
            if (!named.count(name) && !given.count(f)) out.push_back("'" + f + "' is not in the doc");
    return out;
}

Forms hostOptions() {
    Forms forms;
    for (const HostOptions::Option& o : HostOptions::options()) {
        forms[o.name].insert(o.form());
        if (o.alias) forms[o.alias].insert(o.alias);
    }
    return forms;
}

Forms scriptCommands() {
    Forms forms;
    for (const ScriptVerb& v : ScriptVerb::all()) {
        // "tap X Y | tap @PATH [DX DY]": one command, two forms.
        const std::string all = v.form;
        for (std::size_t at = 0; at <= all.size();) {
            std::size_t bar = all.find(" | ", at);
            if (bar == std::string::npos) bar = all.size();
            forms[v.name].insert(all.substr(at, bar - at));
            at = bar + 3;
        }
    }
    return forms;
}

std::string headlessDoc() {
    std::ifstream in(BRAIDORA_SOURCE "/docs/headless.md", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const char* const kOptionHeader = "| option | what it does |";
const char* const kCommandHeader = "| command | what it does |";

}  // namespace

TEST(HeadlessDocTest, OptionTableHoldsEveryOptionOfTheHost) {
    const std::string doc = headlessDoc();
    ASSERT_FALSE(doc.empty()) << BRAIDORA_SOURCE "/docs/headless.md";
    for (const std::string& d : differences(doc, kOptionHeader, hostOptions())) ADD_FAILURE() << d;
}

TEST(HeadlessDocTest, CommandTableHoldsEveryScriptCommand) {
    const std::string doc = headlessDoc();
    ASSERT_FALSE(doc.empty());
    for (const std::string& d : differences(doc, kCommandHeader, scriptCommands())) ADD_FAILURE() << d;
}

// The check itself, on a doc that has drifted every way it can.
TEST(HeadlessDocTest, DriftIsFoundEveryWay) {
    const Forms code = {{"tap", {"tap X Y", "tap @PATH [DX DY]"}},
                        {"wait", {"wait S"}},
                        {"key", {"key back"}},
                        {"--renderer", {"--renderer gles|software"}},
                        {"--gone", {"--gone FILE"}}};
    const std::string doc =
        "intro\n"
        "\n"
        "| command | what it does |\n"
        "|---|---|\n"
        "| `tap X Y`, `tap @PATH` | one form of two is off |\n"
        "| `key` | a bare name stands for all its forms |\n"
        "| `wait N` | the wrong argument |\n"
        "| `fly X Y` | a command the code lacks |\n"
        "| `--renderer gles\\|software` | an escaped bar |\n"
        "\n"
        "after the table `--gone FILE`\n";
    const std::vector<std::string> want = {
        "the doc has 'tap @PATH', the code 'tap @PATH [DX DY]' or 'tap X Y'",
        "the doc has 'wait N', the code 'wait S'",
        "the doc has 'fly X Y', the code has no fly",
        "'--gone FILE' is not in the doc",
        "'tap @PATH [DX DY]' is not in the doc",
        "'wait S' is not in the doc",
    };
    EXPECT_EQ(differences(doc, kCommandHeader, code), want);
    EXPECT_EQ(differences(doc, kOptionHeader, code), std::vector<std::string>{"no table under '| option | what it does |'"});
}
