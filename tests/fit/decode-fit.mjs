// Decodes a FIT file with the official FIT SDK and prints what it found as
// JSON: {"isFIT", "integrity", "errors", "messages"}. Times stay FIT seconds
// and values stay raw (no scale or offset), so the caller can compare them
// with what it wrote. Exits with 1 when the file is not FIT, fails its
// integrity check, or decodes with any error.
//
//   node decode-fit.mjs <file.fit> <folder holding node_modules/@garmin/fitsdk>

import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [file, sdkFolder] = process.argv.slice(2);
if (!file || !sdkFolder) {
    console.error('usage: decode-fit.mjs <file.fit> <sdk folder>');
    process.exit(2);
}
const { Decoder, Stream } = await import(
    pathToFileURL(join(sdkFolder, 'node_modules', '@garmin', 'fitsdk', 'src', 'index.js')).href);

const bytes = readFileSync(file);
const isFIT = Decoder.isFIT(Stream.fromBuffer(bytes));
const decoder = new Decoder(Stream.fromBuffer(bytes));
const integrity = decoder.checkIntegrity();
const { messages, errors } = decoder.read({
    applyScaleAndOffset: false,
    convertDateTimesToDates: false,
    convertTypesToStrings: true,
    expandSubFields: false,
    expandComponents: false,
    mergeHeartRates: false,
    includeUnknownData: true,
});

const result = {
    isFIT,
    integrity,
    errors: errors.map((error) => String(error && error.message ? error.message : error)),
    messages,
};
process.stdout.write(JSON.stringify(result, (key, value) => (typeof value === 'bigint' ? Number(value) : value)));
process.exit(isFIT && integrity && errors.length === 0 ? 0 : 1);
