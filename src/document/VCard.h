#pragma once

#include <QString>

// The contact a QR code carries as a vCard 3.0, built from the fields of a business card. Each
// field may hold merge fields ("{氏名}"); they are kept as they are and filled when a table is
// merged (MergedCard escapes the values it puts into a vCard).
struct VCard {
    QString name;     // 氏名: "山田 花子", family name first, a blank between the two parts
    QString reading;  // ふりがな, in the same order
    QString company;
    QString department;
    QString title;
    QString telephone;
    QString email;
    QString address;
    QString web;

    // The vCard text, lines ended by CR LF: BEGIN, VERSION 3.0, N (family and given name split
    // at the first blank, half- or full-width), FN, the reading as SORT-STRING and as the
    // phonetic names phones read (X-PHONETIC-LAST-NAME / -FIRST-NAME), ORG (company;department),
    // TITLE, TEL, EMAIL, ADR (the address as the street part), URL, END. Empty fields are left
    // out; N and FN are always there. Values are escaped as vCard text: backslash, comma,
    // semicolon and line breaks.
    QString text() const;

    // The fields of a vCard that text() made (or one like it); fields it does not hold stay
    // empty. Nothing when `text` is no vCard.
    static bool parse(const QString& text, VCard& card);

    // `value` escaped as a vCard text value.
    static QString escaped(const QString& value);
};
