// The item writers of the collection windows' exports. Texts are written as
// stored, markup and media tags included; the engine's exporters write whole
// categories the same way.
#include "collection/export_writers.h"

#include "engine/qa_formats.h"

namespace {

// The text with prefix before its first line and after every line feed.
void writePrefixedLines(FILE* f, const char* prefix, const char* text) {
    fputs(prefix, f);
    for (const char* p = text; *p; p++) {
        fputc(*p, f);
        if (*p == '\n') fputs(prefix, f);
    }
    fputc('\n', f);
}

}  // namespace

void writeQuestionLines(FILE* f, const char* question) { writePrefixedLines(f, "Q: ", question); }

void writeAnswerLines(FILE* f, const char* answer) { writePrefixedLines(f, "A: ", answer); }

void itemExportWriter::write(const char* question, const char* answer, int categoryIndex, const char* categoryName) {
    switch (format) {
    case EXPORT_SM:
        writeQuestionLines(file, question);
        writeAnswerLines(file, answer);
        fputc('\n', file);
        break;
    case EXPORT_TN:
        if (written == 0)
            fprintf(file, "<category name=\"%s\">\n\n", categoryName);
        else if (categoryIndex != lastCategory)
            fprintf(file, "</category>\n\n\n<category name=\"%s\">\n\n", categoryName);
        fprintf(file, "<q>%s</q>\n<a>%s</a>\n\n", question, answer);
        break;
    case EXPORT_TAB:
        fprintf(file, "%s\t%s\n", question, answer);
        break;
    case EXPORT_CSV:
        write_csv_row(file, question, answer);
        break;
    }
    lastCategory = categoryIndex;
    written++;
}

void itemExportWriter::finish() {
    if (format == EXPORT_TN && written > 0) fputs("</category>\n\n", file);
}
