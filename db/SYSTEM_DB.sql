-- System database: the list of company databases and its settings.

-- Settings of the installation, laid out like the company's CONFIG.
CREATE TABLE CONFIG (
  SECTION VARCHAR(100) NOT NULL,
  OPTIONNAME VARCHAR(100) NOT NULL,
  OPTIONVALUE VARCHAR(4000),
  CONSTRAINT PK_CONFIG PRIMARY KEY (SECTION, OPTIONNAME)
);
