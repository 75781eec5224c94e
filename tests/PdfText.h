#pragma once

// What a program outside (pdftotext, pdfinfo from poppler-utils) reads in a PDF.

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

inline std::string Poppler(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}

// A word of a PDF page and its box, in points.
struct Word {
  std::string text;
  double xMin, yMin, xMax, yMax;
  double X() const { return (xMin + xMax) / 2; }
  double Y() const { return (yMin + yMax) / 2; }
};

inline std::vector<Word> Words(const std::string& pdf, int page) {
  const std::string html = Poppler("pdftotext -bbox -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                   " '" + pdf + "' -");
  const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  std::vector<Word> words;
  for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it) {
    words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
  }
  return words;
}
