// Writes the web-setting page set from the page tables: the index page "hoshu.html", the 251
// pages the data-setting dialog registers and the one script they share, in Shift_JIS. Every
// page lists, for each of its views, the item names of its data script in the script's order,
// so that the values of the script fill the page's fields by position.
//
//   generate_pages <folder with common.js> <output folder>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "files/install_layers.h"
#include "net/web/page_tables.h"
#include "platform/cp932.h"

namespace {

constexpr int kRowSentinel = 9999;

// One view of a page: a page list of the tables, shown whole or in part.
struct View {
    std::string Id;    // "01_01"
    int FirstRow = 0;  // multi-row lists: the rows offered; row lists: the proposed row
    int LastRow = 0;
    int KeyColumns = 0;  // multima halves: 1 shows columns 1-4, 2 columns 5-8
};

struct Page {
    std::string Name;  // "01hosyu_01m.html"
    std::string Title;
    std::vector<View> Views;
};

struct Group {
    const char* Word;
    int Pages;
    int Category;
    const char* Title;
};

// The groups of the generated pages, in the order of the page-name table.
constexpr Group kGroups[] = {
    {"01hosyu", 10, 1, "保守"},     {"02system", 5, 2, "システム"}, {"03gaisen", 15, 3, "外線1"},
    {"04gaisen", 28, 4, "外線2"},   {"05gaisen", 3, 5, "外線3"},    {"06gaisen", 12, 6, "外線4"},
    {"07naisen", 3, 7, "内線1"},    {"08tel", 5, 8, "電話機"},      {"09naisen", 1, 9, "内線2"},
    {"10gaibu", 5, 10, "外部接続"}, {"11other", 3, 11, "その他"},   {"12isdn", 2, 12, "ISDN"},
    {"13kakin", 16, 13, "課金"},    {"14ip", 1, 14, "IP"},          {"15digital", 4, 15, "デジタル"},
};

int ListsOfCategory(int category) {
    int count = 0;
    char id[16];
    for (int page = 1;; ++page) {
        std::snprintf(id, sizeof id, "%02d_%02d", category, page);
        int index = net::FindPageList(id);
        if (index < 0 || net::PageListId(index) != id) return count;
        ++count;
    }
}

std::string Id(int category, int page) {
    char id[16];
    std::snprintf(id, sizeof id, "%02d_%02d", category, page);
    return id;
}

std::string PageName(const char* word, int page, const char* tail = "") {
    char name[64];
    std::snprintf(name, sizeof name, "%s_%02d%sm.html", word, page, tail);
    return name;
}

const net::PageItem* FirstItem(const std::string& id) {
    return net::g_PageItemLists[net::FindPageList(id)][0];
}

// The page set: every name of the page-name table with the page lists it shows. A group's page
// shows the list of the same number; the lists a group has beyond its pages go to its last page;
// the pages without a list of their own take the lists no group names.
std::vector<Page> BuildPageSet() {
    std::vector<Page> pages;
    auto add = [&](std::string name, std::string title, std::vector<View> views) {
        pages.push_back({std::move(name), std::move(title), std::move(views)});
    };
    for (const Group& g : kGroups) {
        int lists = ListsOfCategory(g.Category);
        for (int p = 1; p <= g.Pages; ++p) {
            std::vector<View> views;
            if (p <= lists) views.push_back({Id(g.Category, p)});
            if (p == g.Pages)
                for (int extra = g.Pages + 1; extra <= lists; ++extra)
                    views.push_back({Id(g.Category, extra)});
            char title[96];
            std::snprintf(title, sizeof title, "%s %02d", g.Title, p);
            add(PageName(g.Word, p), title, views);
        }
    }
    // Pages without a list of their own.
    for (Page& page : pages) {
        if (!page.Views.empty()) continue;
        if (page.Name == "04gaisen_28m.html") page.Views = {{"25_01", 0, 101}};
        if (page.Name == "05gaisen_03m.html") page.Views = {{"22_01", 0, 1}, {"22_02", 0, 1}};
        if (page.Name == "11other_03m.html") {
            for (int p = 1; p <= ListsOfCategory(26); ++p) page.Views.push_back({Id(26, p), 0, 1});
            for (int p = 1; p <= ListsOfCategory(27); ++p) page.Views.push_back({Id(27, p), 0, 101});
        }
    }
    for (int p = 1; p <= 20; ++p)
        add(PageName("16tansyuku", p), "短縮ダイヤル " + std::to_string(p), {{"16_01", 10 * p - 9, 10 * p}});
    for (int p = 1; p <= 14; ++p)
        add(PageName("17tel", p), "電話帳 " + std::to_string(p), {{p <= 4 ? Id(23, p) : Id(24, p - 4)}});
    for (int p = 1; p <= 26; ++p)
        add(PageName("18multima", p), "マルチマボタン " + std::to_string(p), {{"18_01", 0, 100 + p}});
    for (int p = 1; p <= 26; ++p)
        add(PageName("19one", p), "ワンタッチキー " + std::to_string(p), {{"19_01", 0, 100 + p}});
    for (int p = 1; p <= 26; ++p)
        for (int half = 1; half <= 2; ++half)
            add(PageName("18multima", p, half == 1 ? "_1" : "_2"),
                "マルチマボタン " + std::to_string(p) + (half == 1 ? " (1-4列)" : " (5-8列)"),
                {{"18_01", 0, 100 + p, half}});
    // Default rows of the row lists and of the multi-row lists.
    for (Page& page : pages) {
        for (View& view : page.Views) {
            const net::PageItem* first = FirstItem(view.Id);
            if (first->Mode >= 2 && view.FirstRow == 0) {
                view.FirstRow = 1;
                view.LastRow = first->Mode;
            } else if (first->Mode <= 0 && view.LastRow == 0) {
                view.LastRow = view.Id.rfind("27_", 0) == 0 || view.Id.rfind("18_", 0) == 0 ||
                                       view.Id.rfind("19_", 0) == 0
                                   ? 101
                                   : 1;
            }
        }
    }
    return pages;
}

// Zero-padded width of each conversion of a template, and the literal text before each one.
struct Conversion {
    std::string Literal;
    int Width = 0;
};
std::vector<Conversion> Conversions(const std::string& t, std::string* tail) {
    std::vector<Conversion> out;
    std::string literal;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '%') {
            literal.push_back(t[i]);
            continue;
        }
        size_t j = i + 1;
        int width = 0;
        if (j < t.size() && t[j] == '0') ++j;
        while (j < t.size() && t[j] >= '0' && t[j] <= '9') width = width * 10 + (t[j++] - '0');
        out.push_back({literal, width});
        literal.clear();
        i = j;  // the 'd'
    }
    *tail = literal;
    return out;
}

std::string JsString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out.push_back('\\');
        if (c == '<') {
            out += "\\x3C";
            continue;
        }
        out.push_back(c);
    }
    return out + "\"";
}

// The names of a view in its data script's order, as a JavaScript array. A row list writes its
// row as "{w}" (w the zero-padded width); a multi-row list gives its template's pieces instead,
// which the shared script expands with the row's ranges from the data script.
std::string ViewScript(const View& view) {
    const net::PageItem* const* items = net::g_PageItemLists[net::FindPageList(view.Id)];
    std::ostringstream js;
    js << "{id:" << JsString(view.Id) << ",first:" << view.FirstRow << ",last:" << view.LastRow;
    const net::PageItem& first = *items[0];
    if (first.Mode >= 2) {
        std::string tail;
        js << ",fmt:[";
        for (const Conversion& c : Conversions(first.Template, &tail))
            js << "[" << JsString(c.Literal) << "," << c.Width << "],";
        js << "],tail:" << JsString(tail) << "}";
        return js.str();
    }
    js << ",names:[";
    for (const net::PageItem* const* it = items; *it != nullptr; ++it) {
        const net::PageItem& item = **it;
        // Extension and free texts ('t', 'v') have no value in this system: no field either.
        if (item.Template[0] == 't' || item.Template[0] == 'v') continue;
        std::string tail;
        const std::vector<Conversion> conversions = Conversions(item.Template, &tail);
        const int fixed = item.Mode <= 0 ? -item.Mode : -1;
        net::ExpandPageItem(item, kRowSentinel, 0, [&](const net::PageItem& i, const int* values, int count) {
            std::string name = net::FormatItemName(i, values, count);
            // An extension item has one value ("m1..."), or three ("m2..."): a name asking for a
            // further value gets none in the script, so it gets no place on the page either.
            if (name.size() > 4 && name[0] == 'm' && (name[3] == '1' || name[3] == '2') &&
                name[name.size() - 2] == 'n' && name.back() - '0' > (name[3] == '1' ? 1 : 3))
                return;
            if (view.KeyColumns != 0 && count >= 3) {
                bool left = values[2] <= 4;
                if (left != (view.KeyColumns == 1)) name.clear();  // the other half: no field
            }
            if (fixed >= 0 && fixed < count && !name.empty()) {
                size_t at = name.find(std::to_string(kRowSentinel));
                if (at != std::string::npos)
                    name.replace(at, 4,
                                 "{" + std::to_string(conversions[static_cast<size_t>(fixed)].Width) + "}");
            }
            js << JsString(name) << ",";
        });
    }
    js << "]}";
    return js.str();
}

const char* kStyle =
    "body{font-family:sans-serif;font-size:13px;margin:8px}h1{font-size:16px}"
    "table{border-collapse:collapse}td,th{border:1px solid #999;padding:1px 4px}th{background:#eee}"
    "input[type=text]{width:7em}.nav a{margin-right:1em}#msg{color:#c00}";

std::string PageHtml(const Page& page) {
    std::ostringstream html;
    html << "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"Shift_JIS\">\n<title>" << page.Title
         << "</title>\n<style>" << kStyle
         << "</style>\n<script src=\"common.js\"></script>\n</head>\n<body>\n"
         << "<p class=\"nav\"><a href=\"hoshu.html\">メニュー</a></p>\n<h1>" << page.Title << "</h1>\n";
    if (page.Views.empty()) {
        html << "<p>このページに設定項目はありません。</p>\n</body>\n</html>\n";
        return html.str();
    }
    html << "<p id=\"views\"></p>\n<p id=\"rows\"></p>\n<p id=\"msg\"></p>\n"
         << "<form id=\"form\" method=\"post\" accept-charset=\"Shift_JIS\">\n<table id=\"items\"></table>\n"
         << "<p><input type=\"submit\" id=\"send\" value=\"設定\"> <input type=\"reset\" "
            "value=\"元に戻す\"></p>\n</form>\n"
         << "<script>\nMtPage.start(" << JsString(page.Name) << ",[\n";
    for (const View& view : page.Views) html << ViewScript(view) << ",\n";
    html << "]);\n</script>\n</body>\n</html>\n";
    return html.str();
}

std::string IndexHtml(const std::vector<Page>& pages) {
    std::ostringstream html;
    html << "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta "
            "charset=\"Shift_JIS\">\n<title>データ設定</title>\n<style>"
         << kStyle << "li{margin:1px 0}</style>\n</head>\n<body>\n<h1>データ設定</h1>\n<ul>\n";
    for (const Page& page : pages) {
        html << "<li><a href=\"" << page.Name << "\">" << page.Title << "</a>";
        for (size_t v = 1; v < page.Views.size(); ++v)
            html << " <a href=\"" << page.Name << "?v=" << v << "\">" << page.Views[v].Id << "</a>";
        html << "</li>\n";
    }
    html << "</ul>\n</body>\n</html>\n";
    return html.str();
}

bool WriteCp932(const std::string& path, const std::string& utf8) {
    std::optional<std::string> bytes = platform::Utf8ToCp932(utf8);
    if (!bytes) {
        std::cerr << "not expressible in Shift_JIS: " << path << "\n";
        return false;
    }
    std::ofstream out(path, std::ios::binary);
    out << *bytes;
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: generate_pages <source folder> <output folder>\n";
        return 2;
    }
    InstallDataLayers();
    const std::string source = argv[1], out = argv[2];
    ::mkdir(out.c_str(), 0755);
    const std::vector<Page> pages = BuildPageSet();
    if (pages.size() != 251) {
        std::cerr << "page set of " << pages.size() << " pages\n";
        return 1;
    }
    std::ifstream common(source + "/common.js", std::ios::binary);
    std::stringstream script;
    script << common.rdbuf();
    bool ok = common.good() || common.eof();
    ok = ok && WriteCp932(out + "/common.js", script.str());
    ok = ok && WriteCp932(out + "/hoshu.html", IndexHtml(pages));
    for (const Page& page : pages) ok = ok && WriteCp932(out + "/" + page.Name, PageHtml(page));
    return ok ? 0 : 1;
}
