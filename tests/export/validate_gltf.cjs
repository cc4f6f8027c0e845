// Runs the Khronos glTF validator on each file given and prints its
// counts; exits 1 when any file has an error or a warning, 2 when the
// validator is missing. The validator's folder comes from GLTF_VALIDATOR
// (a node_modules/gltf-validator folder), else from node's own search.
'use strict';
const fs = require('fs');
const path = require('path');

function loadValidator() {
  const where = process.env.GLTF_VALIDATOR || 'gltf-validator';
  try {
    return require(where);
  } catch (error) {
    console.error(`glTF validator not found (${where}): ${error.message}`);
    process.exit(2);
  }
}

async function validate(validator, file) {
  const bytes = new Uint8Array(fs.readFileSync(file));
  const report = await validator.validateBytes(bytes, {
    uri: path.basename(file),
    maxIssues: 100,
    externalResourceFunction: (uri) =>
      new Promise((resolve, reject) => {
        fs.readFile(path.join(path.dirname(file), decodeURIComponent(uri)), (error, data) =>
          error ? reject(error.toString()) : resolve(new Uint8Array(data)));
      }),
  });
  const issues = report.issues;
  console.log(`${file}: ${issues.numErrors} errors, ${issues.numWarnings} warnings, ` +
              `${issues.numInfos} infos, ${issues.numHints} hints`);
  for (const message of issues.messages) {
    if (message.severity <= 1) {
      console.log(`  ${message.severity === 0 ? 'error' : 'warning'} ${message.code}: ` +
                  `${message.message} (${message.pointer || ''})`);
    }
  }
  return issues.numErrors === 0 && issues.numWarnings === 0;
}

async function main() {
  const validator = loadValidator();
  let clean = true;
  for (const file of process.argv.slice(2)) {
    try {
      clean = (await validate(validator, file)) && clean;
    } catch (error) {
      console.log(`${file}: cannot be validated: ${error}`);
      clean = false;
    }
  }
  process.exit(clean ? 0 : 1);
}

main();
