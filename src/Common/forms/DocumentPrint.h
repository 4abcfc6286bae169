#pragma once
// Printing a text document page by page on a printer. Unlike
// QTextDocument::print it says whether the print could start: with no printer
// (or none that accepts the job) the painter never begins.

class QPrinter;
class QTextDocument;

// Prints the document, one printer page after the other; false when the
// printer could not be started or did not finish the job.
bool PrintDocument(const QTextDocument &document, QPrinter &printer);
