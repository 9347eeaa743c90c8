#pragma once
// The reasons this layer and the archive give for a file they cannot read or write reach the user
// in message boxes, in the language chosen. Both sit below the language tables, so the tables give
// them a translator of English texts (the language's text table) whenever a language is loaded;
// without one, as in a program or test that loads no language, a reason reads as written.
#include <string>

using ReasonTranslator = std::string (*)(const std::string& english);
// Null puts the English texts back.
void SetReasonTranslator(ReasonTranslator translator);

// An English text in the language loaded.
std::string ReasonText(const char* english);
// An English printf format in the language loaded, formatted with the arguments. A translation
// takes the English text's conversions in the same order.
std::string FormatReason(const char* english, ...) __attribute__((format(printf, 1, 2)));
// The system's text of an error number (errno), in the language loaded.
std::string SystemReason(int error);
