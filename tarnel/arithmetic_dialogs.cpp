#include "arithmetic_dialogs.h"

#include <string_view>

#include "dialog_frame.h"

namespace {

// The texts and the operation that tell the sum and the difference apart.
struct TwoVectorOperation {
  std::string_view firstPrompt;
  std::string_view secondPromptStart;  // then the first number
  std::string_view secondPromptEnd;
  int (wiktor::*apply)(int a, int b, bool newVector);
};

// Asks for two vector numbers and whether the result goes into a new vector,
// applies the operation and lists the table.
void twoVectorDialog(Console& console, wiktor& table, const TwoVectorOperation& operation) {
  const std::optional<int> a = ask(console, operation.firstPrompt);
  if (!a) {
    return;
  }
  const std::optional<int> b =
      ask(console, operation.secondPromptStart, *a, operation.secondPromptEnd);
  if (!b) {
    return;
  }
  console.write("utworzyc nowy wektor? [T/N]: ");
  char answer = 0;
  while (answer != 't' && answer != 'n') {
    const int code = console.readKey();
    if (code == kEndOfInput) {
      console.write("\n");
      return;
    }
    answer = lowerCaseKey(code);
  }
  console.write("\n");
  if ((table.*operation.apply)(*a, *b, answer == 't') != 0) {
    console.write("Blad danych! (Wektory nie istnieja)\n");
    return;
  }
  writeListing(console, table);
}

}  // namespace

void scaleDialog(Console& console, wiktor& table) {
  const std::optional<int> v = ask(console, "\nKtory wektor chcesz pomnozyc : ");
  if (!v) {
    return;
  }
  const std::optional<int> factor =
      ask(console, "O jaka wartosc chcesz pomnozyc wektor ", *v, " ? : ");
  if (!factor) {
    return;
  }
  console.write("\n");
  if (table.scale(*v, *factor) != 0) {
    console.write("Blad danych! (Wektor lub element nie istnieje)\n");
    return;
  }
  writeListing(console, table);
}

// The screen texts are Windows-1250: 0xB3 is the letter l with stroke (the
// literals are split after it, as "\xB3adnik" would read as one hex escape).
void sumDialog(Console& console, wiktor& table) {
  twoVectorDialog(console, table,
                  {.firstPrompt = "\nPodaj pierwszy sk\xB3"
                                  "adnik : ",
                   .secondPromptStart = "Podaj drugi sk\xB3"
                                        "adnik [",
                   .secondPromptEnd = "]+?? : ",
                   .apply = &wiktor::sum});
}

void differenceDialog(Console& console, wiktor& table) {
  twoVectorDialog(console, table,
                  {.firstPrompt = "\nPodaj odjemnik : ",
                   .secondPromptStart = "Podaj odjemna [",
                   .secondPromptEnd = "]-?? : ",
                   .apply = &wiktor::difference});
}

void dotProductDialog(Console& console, const wiktor& table) {
  const std::optional<int> a = ask(console, "\nPodaj pierwszy czynnik : ");
  if (!a) {
    return;
  }
  const std::optional<int> b = ask(console, "Podaj drugi czynnik [", *a, "]*?? : ");
  if (!b) {
    return;
  }
  console.write("\n");
  const int product = table.dot(*a, *b);
  writePieces(console, "Iloczyn skalarny wynosi : ", product);
}
