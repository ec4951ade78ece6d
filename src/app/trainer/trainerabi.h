#pragma once

/* The binary interface between the reading programs and the trainer library libdrillmate.so, which
 * is no part of the product: the three entry points the programs find by name and the table of
 * callbacks they hand over. The platform's C calling convention throughout. Booleans are one byte,
 * non-zero meaning true. Texts are NUL-terminated 8-bit Windows-1251; a file name may also be
 * UTF-8 (a name that is valid UTF-8 is read as such). Every callback is to be called on the
 * program's main thread; from another thread it changes nothing and answers 0 or null. */

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint8_t TTrainerBool;

/* Sizes of the records the settings callbacks copy: one entry of the list of read texts and the
 * whole display settings record. */
#define TRAINER_TEXT_RECORD_SIZE 288
#define TRAINER_SETTINGS_RECORD_SIZE 56704

/* The nine callbacks, in the order of the table. */
typedef void (*TTrainerOpenDocument)(const char* FileName);
typedef void (*TTrainerSetReading)(TTrainerBool Value);
typedef TTrainerBool (*TTrainerIsTextOpen)(void);
typedef void (*TTrainerShowText)(TTrainerBool Show, const char* Text);
/* TextRec: TRAINER_TEXT_RECORD_SIZE bytes; Settings: TRAINER_SETTINGS_RECORD_SIZE bytes; a null
 * address is skipped. */
typedef void (*TTrainerGetSettings)(void* TextRec, void* Settings);
typedef void (*TTrainerSetSettings)(const void* TextRec, const void* Settings);
/* The data folder without a trailing "/", with room for 10 more bytes after the NUL; valid until
 * the program ends. */
typedef const char* (*TTrainerGetDataFolder)(void);
/* The program's translation: Mode, the address of the text pointer (replaced by the translation)
 * and of its length; true when translated. */
typedef bool (*TTrainerGetPerevod)(uint16_t Mode, const char** Text, uint16_t* Len);
/* The program's font lookup: class name, second key, the address of the font-name pointer and of
 * two integers; true on a match. */
typedef bool (*TTrainerGetFontComp)(const char* ClassName, const char* Key2, const char** FontName,
                                    int32_t* Int1, int32_t* Int2);

typedef struct TTrainerCallbacks {
    TTrainerOpenDocument TrainerOpenDocument;
    TTrainerSetReading TrainerSetReading;
    TTrainerIsTextOpen TrainerIsTextOpen;
    TTrainerShowText TrainerShowText;
    TTrainerGetSettings TrainerGetSettings;
    TTrainerSetSettings TrainerSetSettings;
    TTrainerGetDataFolder TrainerGetDataFolder;
    TTrainerGetPerevod GetPerevod;
    TTrainerGetFontComp GetFontComp;
} TTrainerCallbacks;

/* The entry points of the library. */
/* "SyncApp": the program's main window (its native window id), owner of the trainer's windows. */
typedef void (*TSyncAppFunc)(uintptr_t AppHandle);
/* "open_main_menu": the table lives only during the call (the library copies it); ProgramText is
 * the program's title, Language "RUS". May return at once or when the trainer closes. */
typedef void (*TOpenMainMenuFunc)(const TTrainerCallbacks* Callbacks, const char* ProgramText,
                                  const char* Language);
/* "close_main_menu": the program closes; the library is released right after. */
typedef void (*TCloseMainMenuFunc)(void);

#ifdef __cplusplus
}
#endif

