/*
 * Writes messages and questions to standard error and counts both; their titles are dropped.
 */
#include "app/StderrPrompter.h"

#include <cstdio>

namespace {
void write(const QString& text) {
    QString t = text;
    // Pairs go first; replacing lone carriage returns before them would make two line breaks of
    // each pair.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QByteArray bytes = t.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}
}  // namespace

void StderrPrompter::notify(const QString& text, const QString&) {
    ++m_count;
    write(text);
}

Prompter::Answer StderrPrompter::ask(const QString& text, const QString&, Answer preselected) {
    ++m_count;
    write(text);
    return preselected;
}
