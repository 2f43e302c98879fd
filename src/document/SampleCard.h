#pragma once

#include <QString>

struct CardDocument;
struct CharLayout;
class DrawingSurface;
class Prompter;

// Fills the table with the sample card the program shows after start-up: six text lines in
// the default font and the sample picture `appDir` + "tavrin1.bmp"; ItemCount 7. Every slot
// takes all eleven default numbers first (a bold default makes the sample bold), then the
// characters are laid out on `surface`.
void BuildSampleCard(CardDocument& doc, CharLayout& layout, const QString& appDir,
                     DrawingSurface& surface, Prompter& prompter);

// The table of BuildSampleCard alone: the sample card's items, not laid out.
void FillSampleCard(CardDocument& doc, const QString& appDir);
