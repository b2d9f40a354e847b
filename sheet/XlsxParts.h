#pragma once

#include <QString>
#include <cstdint>
#include <pugixml.hpp>
#include <vector>

#include "sheet/Workbook.h"

// Pieces of the xlsx reader shared by its parts: XML access by local name (some writers put
// every element under a prefix), number parsing that ignores the process locale, and the
// styles part.

namespace xlsx {

const char* localName(const char* name);
bool isElement(const pugi::xml_node& n, const char* local);
pugi::xml_node childElement(const pugi::xml_node& n, const char* local);
pugi::xml_attribute attribute(const pugi::xml_node& n, const char* local);
QString attrText(const pugi::xml_node& n, const char* local);
// Whole attribute value as an integer or a finite double; surrounding blanks allowed.
bool parseInt(const char* s, long long& out);
bool parseDouble(const char* s, double& out);
// Flag elements such as <b/>, <b val="0"/>, <b val="true"/>.
bool flagOn(const pugi::xml_node& n);
// Boolean attribute such as date1904="1" or fitToPage="true"; false when absent.
bool attrFlag(const pugi::xml_node& n, const char* local);
// Text with the "_xHHHH_" escapes of the file format decoded.
QString unescapeXmlText(const char* raw);
// Text of a shared or inline string item: plain, or the runs of rich text.
QString stringItemText(const pugi::xml_node& si);

// Reads the cell formats of a styles part: for each format index of the file, the style it
// became in `book` and whether it shows numbers as dates.
void readXlsxStyles(const pugi::xml_node& root, TWorkbook& book,
                    std::vector<std::uint32_t>& xfStyle, std::vector<bool>& xfDate);

}  // namespace xlsx
