#pragma once

/* The records and entry points that the base library exchanges with its image-format and
 * compression plug-ins: C linkage, fixed-width numbers, offsets pinned below. Plug-ins return
 * their buffers allocated through the allocation context they are handed, and the library takes
 * them over. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/** Status of a Save or Load: any value other than 1 to 3 counts as success. */
enum {
    IMGAPI_OK = 0,
    IMGAPI_ERR_SYSTEM = 1, /**< failure with a system error (errno tells which) */
    IMGAPI_ERR_FILETYPE = 2, /**< not a file of this format */
    IMGAPI_ERR_DATAFORMAT = 3 /**< data the format cannot read or write */
};

/** The allocation context: buffers come from the memory tracker. `allocate` returns null for
 * size 0 and when memory runs out (never throws); `free` returns a buffer. */
typedef struct TcomprMemMgr
{
    unsigned char* (*allocate)(uint64_t size);
    void (*free)(unsigned char* block);
} TcomprMemMgr;

/** The exchange record of Save and Load: five texts of at most 199 characters, the picture's
 * numbers and its first pixel byte (rows from the top, RGB as blue, green, red). */
typedef struct TimageData
{
    char text0[200];
    char text1[200];
    char text2[200];
    char text3[200];
    char text4[200];
    int32_t width;
    int32_t height;
    int32_t bytesPerLine;
    int32_t bytesPerPixel; /**< 1 gray, 3 RGB */
    unsigned char* data;
} TimageData;

/** A byte block exchanged with a compression plug-in. */
typedef struct TcomprData
{
    unsigned char* data;
    uint64_t size;
} TcomprData;

/** An image exchanged with a compression plug-in, laid out as in the image exchange record. */
typedef struct TcomprImage
{
    int32_t width;
    int32_t height;
    int32_t bytesPerLine;
    int32_t bytesPerPixel; /**< 1 gray, 3 RGB */
    unsigned char* data;
} TcomprImage;

/** What a compression plug-in's GetType returns: 0 a data compressor, any other value an image
 * compressor. */
typedef enum enComprType { COMPR_TYPE_DATA = 0, COMPR_TYPE_IMAGE = 1 } enComprType;

/** Status of a compression call: any value other than 1 to 6 counts as success. */
typedef enum enComprError {
    COMPR_OK = 0,
    COMPR_ERR_SYSTEM = 1, /**< failure with a system error (errno tells which) */
    COMPR_ERR_STREAM = 2,
    COMPR_ERR_DATA = 3,
    COMPR_ERR_MEMORY = 4,
    COMPR_ERR_BUFFER = 5,
    COMPR_ERR_VERSION = 6
} enComprError;

typedef const char* (*fnImageAPI_GetVersion_t)(int);
typedef const char* (*fnImageAPI_GetName_t)(int);
typedef const char* (*fnImageAPI_GetFileFilter_t)(int);
typedef int (*fnImageAPI_GetType_t)(int);
typedef int (*fnImageAPI_Save_t)(
    const TcomprMemMgr* mem, const char* file, TimageData* image, int option);
typedef int (*fnImageAPI_Load_t)(const TcomprMemMgr* mem, const char* file, TimageData* image);

typedef int (*fnComprAPI_InitDLL_t)(void);
typedef int (*fnComprAPI_DeinitDLL_t)(void);
typedef const char* (*fnComprAPI_GetVersion_t)(int);
typedef const char* (*fnComprAPI_GetName_t)(int);
typedef const char* (*fnComprAPI_GetFileFilter_t)(int);
typedef int (*fnComprAPI_GetType_t)(void);
/* `out` arrives as {null, 0}; the plug-in allocates the result through `mem`. */
typedef int (*fnComprAPI_Compress_t)(
    const TcomprMemMgr* mem, TcomprData* out, const TcomprData* in, int level);
typedef int (*fnComprAPI_Decompress_t)(
    const TcomprMemMgr* mem, TcomprData* out, const TcomprData* in);
typedef int (*fnComprAPI_ImgCompress_t)(
    const TcomprMemMgr* mem, TcomprData* out, const TcomprImage* in, int level);
/* `out` arrives all zero; the plug-in fills the numbers and a pixel buffer from `mem`. */
typedef int (*fnComprAPI_ImgDecompress_t)(
    const TcomprMemMgr* mem, TcomprImage* out, const TcomprData* in);

#ifdef __cplusplus
}

static_assert(offsetof(TimageData, text4) == 800, "TimageData layout");
static_assert(offsetof(TimageData, width) == 1000, "TimageData layout");
static_assert(offsetof(TimageData, height) == 1004, "TimageData layout");
static_assert(offsetof(TimageData, bytesPerLine) == 1008, "TimageData layout");
static_assert(offsetof(TimageData, bytesPerPixel) == 1012, "TimageData layout");
static_assert(offsetof(TimageData, data) == 1016, "TimageData layout");
static_assert(sizeof(TimageData) == 1024, "TimageData layout");
static_assert(offsetof(TcomprMemMgr, free) == 8, "TcomprMemMgr layout");
static_assert(offsetof(TcomprData, size) == 8 && sizeof(TcomprData) == 16, "TcomprData layout");
static_assert(offsetof(TcomprImage, bytesPerPixel) == 12, "TcomprImage layout");
static_assert(offsetof(TcomprImage, data) == 16 && sizeof(TcomprImage) == 24, "TcomprImage layout");
#endif
