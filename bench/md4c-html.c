/* Converts a Markdown file to HTML with md4c, for bench/peers: reads the input whole,
   converts it into one buffer and writes that once. Usage: md4c-html INPUT.md OUTPUT.html */
#include <md4c-html.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef struct { char *data; size_t size, capacity; } Buffer;

static void reserve(Buffer *buffer, size_t size) {
    if (size <= buffer->capacity) return;
    buffer->capacity = size * 2;
    if (!(buffer->data = realloc(buffer->data, buffer->capacity))) { perror("realloc"); exit(1); }
}

static void append(const MD_CHAR *text, MD_SIZE size, void *userdata) {
    Buffer *out = userdata;
    reserve(out, out->size + size);
    memcpy(out->data + out->size, text, size);
    out->size += size;
}

int main(int argc, char **argv) {
    if (argc != 3) { fprintf(stderr, "usage: md4c-html INPUT.md OUTPUT.html\n"); return 2; }
    Buffer in = {0}, out = {0};
    FILE *file = fopen(argv[1], "rb");
    if (!file) { perror(argv[1]); return 1; }
    for (size_t got = 1; got > 0; in.size += got) {
        reserve(&in, in.size + 65536);
        got = fread(in.data + in.size, 1, in.capacity - in.size, file);
    }
    if (ferror(file) || fclose(file)) { perror(argv[1]); return 1; }
    if (md_html(in.data, (MD_SIZE)in.size, append, &out, 0, 0) != 0) { fprintf(stderr, "md_html failed\n"); return 1; }
    file = fopen(argv[2], "wb");
    if (!file || fwrite(out.data, 1, out.size, file) != out.size || fclose(file)) { perror(argv[2]); return 1; }
    return 0;
}
