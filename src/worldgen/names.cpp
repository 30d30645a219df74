/*
 * Builds place, club and person names by drawing entries from fixed word lists. naming_style turns
 * a key into a set of four lists, from which place_name and person_name each draw twice; club_name
 * takes no key and puts a finished place into one of the patterns shared by all styles. The tables
 * are constant, so the only state that changes is the caller's GameRng. Draws depend on list
 * length as well as order, so even appending an entry can change the names a given generator state
 * produces.
 */
#include "worldgen/names.h"

#include <array>
#include <fmt/format.h>

#include "worldgen/unicode_text.h"

namespace veldmark {
namespace {

using namespace std::string_view_literals;

// These lists also serve keys that match no entry of style_keys, such as the "generic" that
// generate_player passes to person_name.
constexpr std::array generic_first_names{"Alex"sv, "Chris"sv, "Sam"sv, "Leo"sv, "Max"sv, "Noah"sv, "Adam"sv,
    "Marco"sv, "Luca"sv, "David"sv, "Nikola"sv, "Andrei"sv, "Tomas"sv, "Milan"sv, "Ivan"sv, "Oskar"sv, "Emil"sv,
    "Felix"sv, "Jonas"sv, "Mika"sv, "Aron"sv, "Diego"sv, "Yuri"sv, "Kai"sv};
constexpr std::array generic_surnames{"Novak"sv, "Kovac"sv, "Horvat"sv, "Petrov"sv, "Ivanov"sv, "Silva"sv,
    "Costa"sv, "Weber"sv, "Fischer"sv, "Meyer"sv, "Rossi"sv, "Ferrari"sv, "Nilsson"sv, "Andersen"sv, "Berg"sv,
    "Lund"sv, "Moretti"sv, "Bianchi"sv, "Popov"sv, "Marek"sv, "Sørensen"sv, "Larsen"sv, "Vojtek"sv, "Toma"sv};
// Place halves are joined with no space and no change of case, so the prefix carries the capital
// and the suffix is lower case: "Stone" and "bridge" give "Stonebridge".
constexpr std::array generic_place_prefixes{"North"sv, "South"sv, "New"sv, "Old"sv, "Green"sv, "Stone"sv,
    "River"sv, "Lake"sv, "Hill"sv, "Fair"sv};
constexpr std::array generic_place_suffixes{"ton"sv, "field"sv, "port"sv, "bridge"sv, "ford"sv, "borough"sv,
    "haven"sv, "vale"sv};

constexpr std::array dutch_first_names{"Daan"sv, "Sven"sv, "Bram"sv, "Luuk"sv, "Thijs"sv, "Jasper"sv, "Ruben"sv,
    "Stijn"sv, "Joris"sv, "Niels"sv, "Koen"sv, "Bas"sv, "Wouter"sv, "Sander"sv, "Teun"sv, "Jeroen"sv, "Rick"sv,
    "Sem"sv, "Gijs"sv, "Mees"sv, "Lars"sv, "Tijmen"sv, "Roel"sv, "Hidde"sv};
// An entry such as "van der Berg" is one surname including its spaces, so a full name cannot be
// split back into its parts at the spaces.
constexpr std::array dutch_surnames{"de Vries"sv, "van Dijk"sv, "Bakker"sv, "Jansen"sv, "Visser"sv, "Smit"sv,
    "Meijer"sv, "de Boer"sv, "Mulder"sv, "de Groot"sv, "Bos"sv, "Vos"sv, "Peters"sv, "Hendriks"sv,
    "van Leeuwen"sv, "Dekker"sv, "Brouwer"sv, "de Wit"sv, "Dijkstra"sv, "van der Berg"sv, "Kok"sv, "Willems"sv,
    "van Dam"sv, "Prins"sv};
constexpr std::array dutch_place_prefixes{"Aal"sv, "Meer"sv, "Rijn"sv, "Hoorn"sv, "Delf"sv, "Zwol"sv, "Berg"sv,
    "Waal"sv, "Ouden"sv, "Nieuw"sv};
constexpr std::array dutch_place_suffixes{"dam"sv, "burg"sv, "hoven"sv, "veen"sv, "dijk"sv, "sluis"sv, "wijk"sv,
    "meer"sv};

constexpr std::array scottish_first_names{"Callum"sv, "Angus"sv, "Ewan"sv, "Rory"sv, "Fraser"sv, "Hamish"sv,
    "Lachlan"sv, "Duncan"sv, "Struan"sv, "Douglas"sv, "Alistair"sv, "Kenneth"sv, "Malcolm"sv, "Ross"sv, "Iain"sv,
    "Gordon"sv, "Blair"sv, "Craig"sv, "Stuart"sv, "Grant"sv, "Murray"sv, "Finlay"sv, "Cameron"sv, "Archie"sv};
constexpr std::array scottish_surnames{"MacLeod"sv, "Campbell"sv, "Stewart"sv, "MacDonald"sv, "Fraser"sv,
    "Murray"sv, "Ross"sv, "Scott"sv, "Robertson"sv, "Ferguson"sv, "Grant"sv, "Gordon"sv, "Kerr"sv, "Reid"sv,
    "Sinclair"sv, "Boyd"sv, "Muir"sv, "Cameron"sv, "Buchanan"sv, "MacKay"sv, "Craig"sv, "Hamilton"sv,
    "Wallace"sv, "Anderson"sv};
constexpr std::array scottish_place_prefixes{"Inver"sv, "Aber"sv, "Dun"sv, "Kil"sv, "Loch"sv, "Bal"sv, "Glen"sv,
    "Strath"sv, "Auch"sv, "Craig"sv};
constexpr std::array scottish_place_suffixes{"ness"sv, "deen"sv, "more"sv, "muir"sv, "shire"sv, "burn"sv,
    "loch"sv, "gow"sv};

constexpr std::array polish_first_names{"Jakub"sv, "Kacper"sv, "Szymon"sv, "Filip"sv, "Mateusz"sv, "Bartosz"sv,
    "Wojciech"sv, "Piotr"sv, "Marcin"sv, "Tomasz"sv, "Grzegorz"sv, "Krzysztof"sv, "Michał"sv, "Paweł"sv,
    "Łukasz"sv, "Adam"sv, "Damian"sv, "Rafał"sv, "Dawid"sv, "Sebastian"sv, "Marek"sv, "Robert"sv, "Kamil"sv,
    "Artur"sv};
constexpr std::array polish_surnames{"Nowak"sv, "Kowalski"sv, "Wiśniewski"sv, "Wójcik"sv, "Kowalczyk"sv,
    "Kamiński"sv, "Lewandowski"sv, "Zieliński"sv, "Szymański"sv, "Woźniak"sv, "Dąbrowski"sv, "Kozłowski"sv,
    "Jankowski"sv, "Mazur"sv, "Krawczyk"sv, "Piotrowski"sv, "Grabowski"sv, "Nowicki"sv, "Pawłowski"sv,
    "Michalski"sv, "Adamczyk"sv, "Dudek"sv, "Zawadzki"sv, "Górski"sv};
constexpr std::array polish_place_prefixes{"Bia"sv, "Wro"sv, "Kra"sv, "Gdy"sv, "Rze"sv, "Lub"sv, "Zielo"sv,
    "Toru"sv, "Byd"sv, "Opo"sv};
constexpr std::array polish_place_suffixes{"ków"sv, "cław"sv, "sław"sv, "nia"sv, "gard"sv, "wice"sv,
    "goszcz"sv, "min"sv};

constexpr std::array iberian_first_names{"Alejandro"sv, "Sergio"sv, "Pablo"sv, "Diego"sv, "Javier"sv,
    "Carlos"sv, "Marcos"sv, "Rubén"sv, "Iker"sv, "Álvaro"sv, "Fernando"sv, "Adrián"sv, "Rodrigo"sv, "Hugo"sv,
    "Mateo"sv, "Nacho"sv, "Gonzalo"sv, "Dani"sv, "Isco"sv, "Koke"sv, "Raúl"sv, "Andrés"sv, "Xabi"sv, "Bruno"sv};
constexpr std::array iberian_surnames{"García"sv, "Martínez"sv, "López"sv, "Sánchez"sv, "Fernández"sv,
    "Gómez"sv, "Ruiz"sv, "Díaz"sv, "Moreno"sv, "Muñoz"sv, "Romero"sv, "Torres"sv, "Navarro"sv, "Ramos"sv,
    "Gil"sv, "Serrano"sv, "Molina"sv, "Castro"sv, "Ortega"sv, "Delgado"sv, "Vega"sv, "Marín"sv, "Reyes"sv,
    "Iglesias"sv};
constexpr std::array iberian_place_prefixes{"Val"sv, "Alba"sv, "Mont"sv, "Villa"sv, "Santa"sv, "Puerto"sv,
    "Río"sv, "Castel"sv, "Cabo"sv, "Sierra"sv};
constexpr std::array iberian_place_suffixes{"cia"sv, "dolid"sv, "verde"sv, "nova"sv, "mar"sv, "réal"sv,
    "buena"sv, "franca"sv};

// A style holds spans over the arrays above, not copies. The lists must follow the member order of
// NamingStyle: all four have the same type, so a swapped pair would still compile.
const NamingStyle generic_style{generic_first_names, generic_surnames, generic_place_prefixes,
    generic_place_suffixes};
const NamingStyle dutch_style{dutch_first_names, dutch_surnames, dutch_place_prefixes, dutch_place_suffixes};
const NamingStyle scottish_style{scottish_first_names, scottish_surnames, scottish_place_prefixes,
    scottish_place_suffixes};
const NamingStyle polish_style{polish_first_names, polish_surnames, polish_place_prefixes, polish_place_suffixes};
const NamingStyle iberian_style{iberian_first_names, iberian_surnames, iberian_place_prefixes,
    iberian_place_suffixes};

struct StyleKey {
  std::string_view key;
  const NamingStyle* style;
};

// Several keys may lead to one style. Accented spellings need their own entry: "español" does not
// match "espanol" and falls back to the generic style.
const std::array<StyleKey, 11> style_keys{{
    {"dutch", &dutch_style},
    {"nederlands", &dutch_style},
    {"netherlands", &dutch_style},
    {"scots", &scottish_style},
    {"scottish", &scottish_style},
    {"caledonian", &scottish_style},
    {"polish", &polish_style},
    {"wislanian", &polish_style},
    {"iberian", &iberian_style},
    {"spanish", &iberian_style},
    {"espanol", &iberian_style},
}};

// Full name and short name of each pattern; {} is the place, or its code.
struct ClubPattern {
  std::string_view name;
  std::string_view short_name;
};

// Both forms sit in one entry so that a single draw settles them together. Short names are not
// unique: "Royal {}" and "Real {}" both shorten to "R{}", so they cannot serve as keys.
constexpr std::array<ClubPattern, 8> club_patterns{{
    {"{} FC", "{}FC"},
    {"AC {}", "AC{}"},
    {"{} United", "{}U"},
    {"Royal {}", "R{}"},
    {"{} Athletic", "{}A"},
    {"Real {}", "R{}"},
    {"{} City", "{}C"},
    {"Sporting {}", "S{}"},
}};

// The bound is the list's own size, so lists may differ in length, but each needs at least one
// entry, since an empty list has no valid index.
std::string_view pick(GameRng& rng, std::span<const std::string_view> list) { return list[rng.below(list.size())]; }

// The first three letters of the place, upper-cased; everything that is not
// a letter is skipped.
std::string place_code(std::string_view place) {
  std::string code;
  // Counts characters taken, not bytes: for "Ríomar" the loop stops after R, í and o, although
  // these fill four bytes in UTF-8. A place with fewer than three letters gives a shorter code,
  // and one with none gives an empty code.
  std::size_t letters = 0;
  for (const TextCharacter& character : text_characters(place)) {
    if (letters == 3) break;
    // Well-formedness is tested first, so the code point is only examined for characters that
    // decoded properly.
    if (!character.well_formed || !is_alphabetic(character.code_point)) continue;
    append_upper(code, character);
    ++letters;
  }
  return code;
}

}  // namespace

// Takes no generator step, so an unknown key changes which names come out but not how many draws
// are made. The returned reference is to a constant that lives as long as the program.
const NamingStyle& naming_style(std::string_view key) {
  for (const StyleKey& entry : style_keys) {
    if (equals_ignoring_ascii_case(key, entry.key)) return *entry.style;
  }
  return generic_style;
}

std::string place_name(GameRng& rng, std::string_view key) {
  const NamingStyle& style = naming_style(key);
  // The two draws are separate statements because C++ does not fix the order in which the operands
  // of one + are evaluated; the prefix has to take the first step.
  const std::string_view prefix = pick(rng, style.place_prefixes);
  const std::string_view suffix = pick(rng, style.place_suffixes);
  std::string place(prefix);
  place += suffix;
  return place;
}

ClubName club_name(GameRng& rng, std::string_view place) {
  // The only draw here. With the place "Dunness" and the pattern "{} City", the result is "Dunness
  // City" and "DUNC".
  const ClubPattern& pattern = club_patterns[rng.below(club_patterns.size())];
  // The pattern is known only at run time, so fmt cannot check it while compiling. A pattern with
  // a second {} would throw when it is drawn, as just one argument is passed.
  return {fmt::format(fmt::runtime(pattern.name), place),
      fmt::format(fmt::runtime(pattern.short_name), place_code(place))};
}

PersonName person_name(GameRng& rng, std::string_view key) {
  const NamingStyle& style = naming_style(key);
  // The first name takes the first step and the surname the second; swapping these lines would
  // change the people a given generator state produces.
  const std::string_view first_name = pick(rng, style.first_names);
  const std::string_view last_name = pick(rng, style.surnames);
  return {std::string(first_name), std::string(last_name)};
}

}  // namespace veldmark
