// Where a print job goes: the printer, or a file chosen in the print dialog, which replaces the
// file there before only when the whole new one was written.
#pragma once

#include <memory>
#include <string>

class QPainter;
class QPrinter;
class file_replacement;

class print_output {
public:
    // For a printer that prints into a file, the job is sent to a new file beside it.
    explicit print_output(QPrinter& printer);
    ~print_output();
    // Starts the painter on the printer; false after its box ("Print Error").
    bool begin(QPainter& painter);
    // Ends the painter; a file takes its place only when it is whole. False after a box that says
    // what went wrong (the old file is then unchanged).
    bool finish(QPainter& painter);

private:
    QPrinter& printer_;
    std::string target_;
    std::unique_ptr<file_replacement> file_;
};
