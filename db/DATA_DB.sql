-- Company database: initial rows.

-- A company database with settings counts as migrated at start-up.
INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('General', 'NDecimales', '2');
