// The manual pages against the program's own help: every command the program lists has
// a page, and each page's synopsis and options are those of the command's --help; the
// window's page lists the window's menus, their items and shortcuts.
#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>
#include <QRegularExpression>
#include <QSettings>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/session/Session.h"
#include "host/gui/MainForm.h"
#include "platform/vcl/Menus.h"
#include "tests/FileText.h"
#include "tests/TempFolder.h"

namespace fs = std::filesystem;

namespace {

const std::string kHost = std::string(ADDON_DIR) + "/borehole-host";
const fs::path kManual = MANUAL_DIR;

std::string Output(const std::string& arguments) {
  std::string out;
  FILE* pipe = popen(("'" + kHost + "' " + arguments + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Collapsed(const std::string& text) {
  std::string out = std::regex_replace(text, std::regex("\\s+"), " ");
  out = std::regex_replace(out, std::regex("^ | $"), "");
  return out;
}

// The commands that `borehole-host --help` lists: the indented words before the shared
// options.
std::vector<std::string> Commands() {
  std::vector<std::string> commands;
  const std::regex entry("^  ([a-z]+)( .*)?$");
  for (const std::string& line : Lines(Output("--help"))) {
    if (line.rfind("共通オプション", 0) == 0) break;
    std::smatch match;
    if (std::regex_match(line, match, entry)) commands.push_back(match[1]);
  }
  return commands;
}

// The usage lines of a --help, up to the first blank line, without "使い方:".
std::vector<std::string> HelpSynopsis(const std::string& help) {
  std::vector<std::string> synopsis;
  for (const std::string& line : Lines(help)) {
    if (line.empty()) break;
    synopsis.push_back(Collapsed(std::regex_replace(line, std::regex("^使い方:"), "")));
  }
  return synopsis;
}

// The option names on the lines that list options ("  -o, --out OUT   ...").
std::set<std::string> HelpOptions(const std::string& help) {
  std::set<std::string> options;
  const std::regex name("(^|[ ,])(--?[a-z][a-z-]*)");
  for (const std::string& line : Lines(help)) {
    if (line.rfind("  -", 0) != 0) continue;
    const std::string names = line.substr(0, line.find("  ", 2));
    for (std::sregex_iterator it(names.begin(), names.end(), name), end; it != end; ++it) options.insert((*it)[2]);
  }
  return options;
}

// A manual page's text: its sections by name, each as its roff lines.
struct Page {
  std::vector<std::string> Section(const std::string& name) const {
    std::vector<std::string> lines;
    bool inside = false;
    for (const std::string& line : roff) {
      if (line.rfind(".SH ", 0) == 0) {
        inside = line == ".SH " + name;
      } else if (inside) {
        lines.push_back(line);
      }
    }
    return lines;
  }
  std::vector<std::string> roff;
};

// Roff as it reads: fonts dropped, escaped hyphens plain.
std::string Plain(const std::string& roff) {
  std::string text = std::regex_replace(roff, std::regex(R"(\\f[BIRP])"), "");
  text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  return std::regex_replace(text, std::regex(R"(^\.(B|I|BR|IR|RB|RI) )"), "");
}

std::vector<std::string> PageSynopsis(const Page& page) {
  std::vector<std::string> synopsis(1);
  for (const std::string& line : page.Section("SYNOPSIS")) {
    if (line == ".br") {
      synopsis.emplace_back();
    } else {
      synopsis.back() += " " + Plain(line);
    }
  }
  for (std::string& line : synopsis) line = Collapsed(line);
  return synopsis;
}

// The tags of a section's .TP paragraphs, as text.
std::vector<std::string> Tags(const Page& page, const std::string& section) {
  std::vector<std::string> tags;
  const std::vector<std::string> lines = page.Section(section);
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] == ".TP") tags.push_back(Plain(lines[i + 1]));
  }
  return tags;
}

std::set<std::string> PageOptions(const Page& page) {
  std::set<std::string> options;
  const std::regex name("(^|[ ,])(--?[a-z][a-z-]*)");
  for (const std::string& tag : Tags(page, "OPTIONS")) {
    for (std::sregex_iterator it(tag.begin(), tag.end(), name), end; it != end; ++it) options.insert((*it)[2]);
  }
  return options;
}

Page Read(const fs::path& path) { return Page{Lines(ReadText(path))}; }

TEST(ManualPagesTest, EachCommandHasAPageThatSaysWhatItsHelpSays) {
  const std::vector<std::string> commands = Commands();
  ASSERT_GE(commands.size(), 5u) << "the program's --help lists its commands";

  const Page main = Read(kManual / "borehole-host.1");
  const std::string help = Output("--help");
  EXPECT_EQ(PageSynopsis(main), HelpSynopsis(help));
  EXPECT_EQ(PageOptions(main), HelpOptions(help));
  std::vector<std::string> listed;
  for (const std::string& tag : Tags(main, "COMMANDS")) listed.push_back(tag.substr(0, tag.find(' ')));
  EXPECT_EQ(listed, commands) << "the main page lists the commands in the program's order";

  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const fs::path path = kManual / ("borehole-host-" + command + ".1");
    ASSERT_TRUE(fs::exists(path)) << "no manual page " << path;
    const Page page = Read(path);
    const std::string own = Output(command + " --help");
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(PageSynopsis(page), HelpSynopsis(own));
    EXPECT_EQ(PageOptions(page), HelpOptions(own));
    EXPECT_NE(ReadText(kManual / "borehole-host.1").find(".BR borehole\\-host\\-" + command + " (1)"),
              std::string::npos)
        << "the main page refers to the command's page";
  }
}

// The menus a page lists under MENUS, one line each: "menu: item [shortcut, ...]; ...".
// Each .TP paragraph is a menu, tagged with its name; its items are the bold words of
// its text, each with the shortcuts that open the parentheses after it ("(Ctrl+P; ...").
std::vector<std::string> PageMenus(const Page& page) {
  std::vector<std::string> menus;
  const std::vector<std::string> lines = page.Section("MENUS");
  const std::regex item(R"(\\fB(.+?)\\fR(?: \(([^)]*)\))?)");
  const std::regex shortcut("^(Ctrl|Shift|Alt)\\+.+");
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] != ".TP") continue;
    std::string text;
    for (size_t j = i + 2; j < lines.size() && lines[j].rfind('.', 0) != 0; ++j) text += lines[j] + " ";
    std::string menu = Plain(lines[i + 1]) + ":";
    for (std::sregex_iterator it(text.begin(), text.end(), item), end; it != end; ++it) {
      const std::string said = Plain((*it)[2]);
      std::istringstream parenthesis(said.substr(0, said.find(';')));
      std::string keys;
      for (std::string key; std::getline(parenthesis >> std::ws, key, ',');) {
        if (std::regex_match(key, shortcut)) keys += (keys.empty() ? "" : ", ") + key;
      }
      menu += " " + Plain((*it)[1]) + (keys.empty() ? "" : " [" + keys + "]") + ";";
    }
    menus.push_back(menu);
  }
  return menus;
}

// The window's menus in the same form: each item as shown, without its access key and
// dots, and its shortcuts; separators left out, and what submenus hold (the recent files,
// the add-ons' entries).
std::vector<std::string> WindowMenus(TMenuItem* bar) {
  const auto shown = [](TMenuItem* item) {
    QString text = item->GetAction()->text();
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)|\\.\\.\\.$")));
    return text.toStdString();
  };
  std::vector<std::string> menus;
  for (int32_t m = 0; m < bar->GetCount(); ++m) {
    TMenuItem* menu = bar->GetItem(m);
    std::string line = shown(menu) + ":";
    for (int32_t i = 0; i < menu->GetCount(); ++i) {
      TMenuItem* entry = menu->GetItem(i);
      if (entry->GetAction()->isSeparator()) continue;
      QStringList keys;
      for (const QKeySequence& key : entry->GetAction()->shortcuts()) keys << key.toString(QKeySequence::PortableText);
      line += " " + shown(entry) + (keys.isEmpty() ? "" : " [" + keys.join(QStringLiteral(", ")).toStdString() + "]") + ";";
    }
    menus.push_back(line);
  }
  return menus;
}

TEST(ManualPagesTest, TheWindowsPageListsItsMenusAndShortcuts) {
  TempFolder folder;
  // The window's remembered state goes to the test's folder, never the user's.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder.Path().string()));
  Session session(ADDON_DIR, true, (folder.Path() / "addons.json").string());
  MainForm form(session);
  const std::vector<std::string> window = WindowMenus(form.MainMenu()->GetItems());
  ASSERT_GE(window.size(), 5u);
  EXPECT_EQ(PageMenus(Read(kManual / "borehole-host-gui.1")), window);
}

TEST(ManualPagesTest, TheCheckSeesADifference) {
  // A page with an option the help does not have, or without one it has, differs.
  const std::string help = "使い方: borehole-host x PROJECT [--a N]\n\n  --a N   text\n  -o, --out DIR   text\n";
  EXPECT_EQ(HelpSynopsis(help), std::vector<std::string>{"borehole-host x PROJECT [--a N]"});
  EXPECT_EQ(HelpOptions(help), (std::set<std::string>{"--a", "-o", "--out"}));
  const Page page{{".SH SYNOPSIS", "\\fBborehole-host x\\fR \\fIPROJECT\\fR", "[\\fB\\-\\-a\\fR \\fIN\\fR]", ".SH OPTIONS",
                   ".TP", "\\fB\\-\\-a\\fR \\fIN\\fR", "text", ".TP", "\\fB\\-\\-out\\fR \\fIDIR\\fR", "text"}};
  EXPECT_EQ(PageSynopsis(page), HelpSynopsis(help));
  EXPECT_NE(PageOptions(page), HelpOptions(help)) << "-o is missing from the page";

  // A menu paragraph: its items, shortcuts kept apart from what else the parentheses say.
  const Page menus{{".SH MENUS", "Intro with \\fBbold\\fR.", ".TP", "\\fBファイル\\fR", "\\fB開く\\fR (Ctrl+O),",
                    "\\fB印刷\\fR (Ctrl+P; paper and scale),", "\\fB拡大\\fR (Ctrl++, Ctrl+=),",
                    "\\fB書き出す\\fR (PNG, SVG or PDF),", "\\fB縮小\\fR (Ctrl+\\-).", ".SH KEYS"}};
  EXPECT_EQ(PageMenus(menus),
            std::vector<std::string>{"ファイル: 開く [Ctrl+O]; 印刷 [Ctrl+P]; 拡大 [Ctrl++, Ctrl+=]; 書き出す; 縮小 [Ctrl+-];"});
}

}  // namespace
