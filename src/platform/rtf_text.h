// Reading of rich-text (RTF) files for the program's rich-text boxes: the text with its paragraphs,
// line breaks, tabs, bold, italic and underline, as HTML a text box shows. Fonts, colours, sizes,
// pictures and other destinations are left out.
#pragma once

#include <string>

// The document's text as UTF-8 HTML. Bytes given as \'hh are read in the Windows-1252 code page,
// \uN as Unicode; unbalanced braces or a cut-off control word end the text quietly.
std::string rtf_to_html(const std::string& rtf);
