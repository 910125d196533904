/*
 * Holds the front end's fixed wording in English and Romanian, and turns keys into the short
 * labels the screens print. TextsFor picks one of two FrontTexts tables of the same fields. Their
 * format strings take the same conversions in both languages, so a caller passes the same
 * arguments whichever is in use. The help's word lists are separate arrays, each with a count
 * taken by sizeof, because the two languages wrap their lines differently. KeyLabel looks a key up
 * in a table of fixed labels and otherwise builds the label from the key's name.
 */
#include "frontend/texts.h"

#include <cctype>

namespace {

// What each word of the game's pictures means. Lines of at most 37 characters;
// a line starting with # heads a group.
constexpr const char* kWordsRomanian[] = {
    "#ECRANUL DE ZBOR",
    "RAI: cati inamici au mai ramas",
    "PAGUBE: avariile, in procente",
    "V: viteza (km/h)  H: inaltimea (m)",
    "SCOR: doborati fata de trageri,",
    "  plus scanteile caselor lovite",
    "TINTIT: un inamic sub cruce: trage!",
    "GOD MODE: nu poti fi doborat",
    "MERGI LA VEST/EST/NORD/SUD: esti la",
    "  marginea lumii: intoarce-te",
    "Busola (sus): N nord, E est, S sud,",
    "  V vest; NE, SE, SV, NV intre ele",
    "Bara galbena (stanga): inaltimea",
    "Radarul (dreapta jos): inamicii",
    "  pana la 2500, ca puncte rosii;",
    "  discul verde: raza tintirii",
    "#HARTA",
    "Obiect (magenta): o casa",
    "Inamic (alb): un elicopter inamic",
    "Tu (galben): elicopterul tau",
    "Nord, Sud, Est, Vest: marginile",
    "#SUMARUL",
    "TOTI INAMICII DISTRUSI: victorie",
    "AI FOST DOBORAT: avariile te-au ucis",
    "TE-AI PRABUSIT: ai lovit pamantul",
    "AI PARASIT LUPTA: ai iesit (Escape)",
    "INAMICI DISTRUSI: cati ai doborat",
    "TIMP DE ZBOR: cat ai zburat",
    "LUMEA: numarul lumii (--seed)",
    "inca un zbor: o lume noua",
    "aceeasi lume: din nou, la fel",
    "iesire: inchide jocul",
    "#CELE MAI BUNE ZBORURI (SUMARUL)",
    "Zborurile tale fara ajutor, dupa scor",
    "NOU: zborul acesta, pe locul lui",
    "ACEST ZBOR: LOCUL n: locul lui, mai",
    "  jos in clasament",
    "CU AJUTOR: cel mai bun zbor cu GOD",
    "  MODE, derulat, din salvare sau",
    "  preluat dintr-un demo",
};

// Same groups as the Romanian list but wrapped differently, so the two lists differ in line count
// and do not match line by line.
constexpr const char* kWordsEnglish[] = {
    "#THE FLIGHT SCREEN",
    "RAI: enemies left",
    "PAGUBE: damage, in percent",
    "V: speed (km/h)  H: height (metres)",
    "SCOR: the score: kills against shots",
    "  fired, plus burning houses' sparks",
    "TINTIT: an enemy under the crosshair",
    "GOD MODE: nothing can shoot you down",
    "MERGI LA VEST/EST/NORD/SUD: go west,",
    "  east, north, south: the world ends",
    "Compass (top): N north, E east,",
    "  S south, V west (vest); NE, SE,",
    "  SV, NV between them",
    "Yellow bar (left): your height",
    "Radar (bottom right): enemies within",
    "  2500, as red dots; the green disc:",
    "  your lock range",
    "#HARTA: THE MAP",
    "Obiect (magenta): a house",
    "Inamic (white): an enemy helicopter",
    "Tu (yellow): you",
    "Nord, Sud, Est, Vest: north, south,",
    "  east, west",
    "#THE SUMMARY",
    "TOTI INAMICII DISTRUSI: all enemies",
    "  destroyed: victory",
    "AI FOST DOBORAT: you were shot down",
    "TE-AI PRABUSIT: you crashed",
    "AI PARASIT LUPTA: you left the fight",
    "INAMICI DISTRUSI: enemies destroyed",
    "TIMP DE ZBOR: time flown",
    "LUMEA: the world's number (--seed)",
    "inca un zbor: another flight",
    "aceeasi lume: the same world again",
    "iesire: quit",
    "#BEST FLIGHTS (ON THE SUMMARY)",
    "Your best flights without help, by",
    "  score",
    "NEW: this flight, where it ranks",
    "THIS FLIGHT: PLACE n: its place,",
    "  further down",
    "ASSISTED: the best flight with god",
    "  mode, rewinding, a saved state or",
    "  a demo taken over",
};

// The %d, %u, %s and %lld in these strings must match what the callers pass. rankBelow takes long
// long because the summary casts its rank to that type. The assists names run in bit order, 0 to
// 3, as DescribeAssists walks the bits. helpWordCount is the array's size over one element's, so
// adding a line to kWordsRomanian updates it by itself.
constexpr FrontTexts kRomanian = {
    .allDestroyed = "TOTI INAMICII DISTRUSI",
    .shotDown = "AI FOST DOBORAT",
    .crashed = "TE-AI PRABUSIT",
    .left = "AI PARASIT LUPTA",
    .godModeUsed = "(CU GOD MODE)",
    .assists = {"GOD MODE", "DERULAT", "SALVARE", "PRELUAT"},
    .score = "SCOR: %d",
    .enemies = "INAMICI DISTRUSI: %d DIN %d",
    .time = "TIMP DE ZBOR: %s",
    .world = "LUMEA: %u",
    .newWorld = "inca un zbor",
    .sameWorld = "aceeasi lume",
    .quit = "iesire",
    .helpAndSettings = "%s: ajutor  %s: setari",
    .hallOfFame = "CELE MAI BUNE ZBORURI",
    .newMark = "NOU",
    .rankBelow = "ACEST ZBOR: LOCUL %lld",
    .bestAssisted = "CU AJUTOR",
    .helpTitle = "AJUTOR",
    .helpFooter = "<- -> pagina %d din %d   ESC: inapoi",
    .helpWords = kWordsRomanian,
    .helpWordCount = sizeof(kWordsRomanian) / sizeof(kWordsRomanian[0]),
    .mouse = "Mouse: mansa (virare, picaj, urcare)",
    .mouseButtons = "Butoane mouse: mitraliera, racheta",
    .godModeAdvice = {"Invata sa zbori in GOD MODE: nici", "avariile, nici pamantul nu te opresc.",
                      "Apoi zboara fara el."},
    .settingsTitle = "SETARI",
    .settingsFooter = "ENTER: schimba  DEL: sterge  ESC: gata",
    .settingsCapture = "Apasa tasta noua (ESC: renunta)",
    .language = "Limba",
    .languageName = "romana",
    .sensitivity = "Sensibilitate mouse",
    .invertPitch = "Mansa inversata",
    .classicKeys = "Taste clasice",
    .classicMouse = "Mouse clasic",
    .volume = "Volum",
    .mute = "Fara sunet",
    .fullscreen = "Ecran intreg",
    .deadZone = "Zona moarta maneta",
    .defaults = "Inapoi la valorile initiale",
    .on = "da",
    .off = "nu",
    .none = "-",
    .swapped = "%s era la %s, care ia %s",
    .takenFrom = "%s luat de la %s",
    .defaultsBack = "Valorile initiale, din nou",
};

// Mirrors kRomanian field for field, with the same conversions in each format string: score %d,
// enemies %d %d, swapped %s %s %s, helpFooter %d %d.
constexpr FrontTexts kEnglish = {
    .allDestroyed = "ALL ENEMIES DESTROYED",
    .shotDown = "YOU WERE SHOT DOWN",
    .crashed = "YOU CRASHED",
    .left = "YOU LEFT THE FIGHT",
    .godModeUsed = "(WITH GOD MODE)",
    .assists = {"GOD MODE", "REWOUND", "LOADED", "TAKEN OVER"},
    .score = "SCORE: %d",
    .enemies = "ENEMIES DESTROYED: %d OF %d",
    .time = "TIME FLOWN: %s",
    .world = "WORLD: %u",
    .newWorld = "another flight",
    .sameWorld = "the same world",
    .quit = "quit",
    .helpAndSettings = "%s: help  %s: settings",
    .hallOfFame = "BEST FLIGHTS",
    .newMark = "NEW",
    .rankBelow = "THIS FLIGHT: PLACE %lld",
    .bestAssisted = "ASSISTED",
    .helpTitle = "HELP",
    .helpFooter = "<- -> page %d of %d   ESC: back",
    .helpWords = kWordsEnglish,
    .helpWordCount = sizeof(kWordsEnglish) / sizeof(kWordsEnglish[0]),
    .mouse = "Mouse: the stick (turn, dive, climb)",
    .mouseButtons = "Left/right button: gun/missile",
    .godModeAdvice = {"Learn to fly in GOD MODE: neither", "damage nor the ground can stop you.",
                      "Then fly without it."},
    .settingsTitle = "SETTINGS",
    .settingsFooter = "ENTER: change  DEL: clear  ESC: done",
    .settingsCapture = "Press the new key (ESC: cancel)",
    .language = "Language",
    .languageName = "English",
    .sensitivity = "Mouse sensitivity",
    .invertPitch = "Inverted pitch",
    .classicKeys = "Classic keys",
    .classicMouse = "Classic mouse",
    .volume = "Volume",
    .mute = "Mute",
    .fullscreen = "Fullscreen",
    .deadZone = "Pad dead zone",
    .defaults = "Back to defaults",
    .on = "on",
    .off = "off",
    .none = "-",
    .swapped = "%s was %s's, which takes %s",
    .takenFrom = "%s taken from %s",
    .defaultsBack = "The defaults again",
};

// A key paired with the text printed for it in place of its name.
struct KeyWord {
    Key key;
    const char* label;
};

// Searched in order before any name is built, and the first match wins. NumpadEnter is here, so it
// never reaches the Numpad branch below.
constexpr KeyWord kKeyWords[] = {
    {Key::Enter, "ENTER"},
    {Key::Escape, "ESC"},
    {Key::Backspace, "BACKSPACE"},
    {Key::Tab, "TAB"},
    {Key::Space, "SPACE"},
    {Key::ArrowUp, "UP"},
    {Key::ArrowDown, "DOWN"},
    {Key::ArrowLeft, "LEFT"},
    {Key::ArrowRight, "RIGHT"},
    {Key::ControlLeft, "CTRL L"},
    {Key::ControlRight, "CTRL R"},
    {Key::ShiftLeft, "SHIFT L"},
    {Key::ShiftRight, "SHIFT R"},
    {Key::AltLeft, "ALT L"},
    {Key::AltRight, "ALT R"},
    {Key::NumpadEnter, "NUM ENTER"},
    {Key::PageUp, "PG UP"},
    {Key::PageDown, "PG DN"},
    {Key::Delete, "DEL"},
    {Key::Insert, "INS"},
    {Key::Backquote, "`"},
    {Key::Minus, "-"},
    {Key::Equal, "="},
    {Key::BracketLeft, "["},
    {Key::BracketRight, "]"},
    {Key::Backslash, "\\"},
    {Key::Semicolon, ";"},
    {Key::Quote, "'"},
    {Key::Comma, ","},
    {Key::Period, "."},
    {Key::Slash, "/"},
};

}  // namespace

const FrontTexts& TextsFor(Language language) {
    // Any language other than English gets the Romanian texts.
    return language == Language::English ? kEnglish : kRomanian;
}

std::string KeyLabel(Key key) {
    for (const KeyWord& word : kKeyWords) {
        if (word.key == key) return word.label;
    }
    std::string_view name = KeyName(key);
    std::string label;
    // "KeyA" gives "A" and "Digit7" gives "7": only the name's last character is kept. Both
    // prefixes make the name non-empty, so size() - 1 is valid.
    if (name.substr(0, 3) == "Key" || name.substr(0, 5) == "Digit") {
        label = std::string(name.substr(name.size() - 1));
    } else if (name.substr(0, 6) == "Numpad") {
        // "Numpad5" gives "NUM 5"; "NumpadAdd" gives "NUM ADD" after the uppercasing below.
        label = "NUM " + std::string(name.substr(6));
    } else {
        // Any other name is kept whole, so "F1" stays "F1" and "Home" becomes "HOME".
        label = std::string(name);
    }
    // Uppercases every label built from a name. The cast to unsigned char keeps each value in the
    // range std::toupper requires.
    for (char& c : label)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return label;
}
