/*
 * Pairs each byte array linked into the program with its matching _size symbol as a ByteBlock. Two
 * server documents and the notice sound are used by name, the two window descriptions form the
 * table the program image takes, and five named picture files form the stored-file table. Each
 * count is taken from its array, so adding an entry needs no other change here.
 */
#include "app/stored_data.h"

#include "app/switcher.h"

#define EMBEDDED(symbol)                 \
    extern const unsigned char symbol[]; \
    extern const uint32_t symbol##_size;
EMBEDDED(kLiveDocumentBytes)
EMBEDDED(kTestDocumentBytes)
EMBEDDED(kNoticeSoundBytes)
EMBEDDED(kMainWindowDescription)
EMBEDDED(kNoticeWindowDescription)
EMBEDDED(kNoticeButtonNormal)
EMBEDDED(kNoticeButtonHover)
EMBEDDED(kNoticeButtonPressed)
EMBEDDED(kNoticeFramePicture)
EMBEDDED(kIcon)
#undef EMBEDDED

#define BLOCK(symbol)         \
    ByteBlock {               \
        symbol, symbol##_size \
    }

const ByteBlock LiveServerDocument = BLOCK(kLiveDocumentBytes);
const ByteBlock TestServerDocument = BLOCK(kTestDocumentBytes);
const ByteBlock NoticeSound = BLOCK(kNoticeSoundBytes);

const ByteBlock kWindowDescriptions[] = {
    BLOCK(kMainWindowDescription),
    BLOCK(kNoticeWindowDescription),
};
const size_t kWindowDescriptionCount = sizeof kWindowDescriptions / sizeof kWindowDescriptions[0];

const StoredFile kStoredFiles[] = {
    {"notice_button_normal.png", BLOCK(kNoticeButtonNormal)},
    {"notice_button_hover.png", BLOCK(kNoticeButtonHover)},
    {"notice_button_pressed.png", BLOCK(kNoticeButtonPressed)},
    {"notice_frame.png", BLOCK(kNoticeFramePicture)},
    {"icon.jpg", BLOCK(kIcon)},
};
const size_t kStoredFileCount = sizeof kStoredFiles / sizeof kStoredFiles[0];
